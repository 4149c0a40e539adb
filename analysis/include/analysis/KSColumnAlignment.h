// Column alignment: infers whether the texts of one sheet column were set flush left,
// centred or flush right on the page.
#pragma once

class KSArray;

// Sets the horizontal alignment (KSExcelCell::AlignLeft, AlignCenter, AlignRight) of the
// column's cells (KSExcelCell, each with its string item's frame set) from the edge on
// which most of their texts line up. Cells whose text spans further columns are aligned
// against the column's other texts afterwards. Cells without runs, and every cell of a
// column with fewer than two participating texts, keep their alignment. A null array does
// nothing.
void UpdateColumnCellsAlignment(const KSArray* cells);

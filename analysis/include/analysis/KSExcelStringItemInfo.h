// KSExcelStringItemInfo: the frame of one cell's text on the page.
#pragma once

#include "KSFoundation/KSGeometry.h"
#include "KSFoundation/KSObject.h"

class KSExcelStringItemInfo : public KSObject
{
public:
    // Zero frame.
    KSExcelStringItemInfo();
    ~KSExcelStringItemInfo() override;

    // Left x, top y, width and height of the text in display points (sheet assembly sets
    // it from the runs' boxes).
    KSRect frame() const { return frame_; }
    void setFrame(const KSRect& frame) { frame_ = frame; }

    const char* staticClassName() const override { return "KSExcelStringItemInfo"; }

private:
    KSRect frame_ = {};
};

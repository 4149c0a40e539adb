// tablewright._core: the conversion core for Python. The public API, with its argument
// checks and the Table class, is the pure-Python package around it (tablewright/).
//
//   _core.initialize(config_path)      the PDF core's data (once, at import)
//   _core.read_tables(source, arguments, password, scratch_output, progress)
//       -> [{"pages": [...], "n_rows": ..., "n_cols": ..., "cells": [[...]],
//            "formats": [[...]], "merged": [(r0, c0, r1, c1), ...]}, ...]
//   _core.convert(source, arguments, password, progress) -> output path
//
// `arguments` are command-line options with their values ("--style=data"); failures raise
// ValueError, FileNotFoundError or the package's PasswordError and ConversionError.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "KSFoundation/KSAutoReleasePool.h"
#include "PythonJob.h"
#include "TableCapture.h"
#include "engine/KSExcelPDFExporter.h"
#include "pdfscan/XPDFGlobalParams.h"

namespace py = pybind11;

namespace
{
// Raises the Python exception for a job's failure.
[[noreturn]] void raise(const JobError& error, const std::string& source)
{
    py::object exception;
    py::object type;
    switch (error.kind()) {
    case JobError::Kind::BadArgument:
        throw py::value_error(error.what());
    case JobError::Kind::SourceMissing:
        type = py::reinterpret_borrow<py::object>(PyExc_FileNotFoundError);
        exception = type(ENOENT, error.what(), source);
        break;
    case JobError::Kind::SourceIsFolder:
        type = py::reinterpret_borrow<py::object>(PyExc_IsADirectoryError);
        exception = type(EISDIR, error.what(), source);
        break;
    case JobError::Kind::Password:
        type = py::module_::import("tablewright.errors").attr("PasswordError");
        exception = type(error.what(), py::arg("path") = source);
        break;
    case JobError::Kind::Conversion:
        type = py::module_::import("tablewright.errors").attr("ConversionError");
        exception = type(error.what(), py::arg("failed_pages") = error.failedPages(),
                         py::arg("path") = source);
        break;
    }
    PyErr_SetObject(type.ptr(), exception.ptr());
    throw py::error_already_set();
}

// The Python value of a captured cell: int or float for a number, str for text, None for
// an empty text.
py::object valueOf(const CapturedCell& cell)
{
    if (cell.kind == CapturedCell::Kind::Number) {
        const bool integral = cell.text.find_first_of(".eE") == std::string::npos;
        PyObject* number = integral ? PyLong_FromString(cell.text.c_str(), nullptr, 10)
                                    : PyFloat_FromString(py::str(cell.text).ptr());
        if (number) {
            return py::reinterpret_steal<py::object>(number);
        }
        // A value text Python cannot read stays text.
        PyErr_Clear();
        return py::str(cell.text);
    }
    if (cell.text.empty()) {
        return py::none();
    }
    return py::reinterpret_steal<py::object>(
        PyUnicode_DecodeUTF8(cell.text.data(), Py_ssize_t(cell.text.size()), "replace"));
}

py::dict tableOf(const CapturedSheet& sheet)
{
    int32_t rows = 0;
    int32_t columns = 0;
    for (const CapturedCell& cell : sheet.cells) {
        rows = std::max(rows, cell.row);
        columns = std::max(columns, cell.column);
    }
    for (const CapturedRange& range : sheet.merged) {
        rows = std::max(rows, range.lastRow);
        columns = std::max(columns, range.lastColumn);
    }
    py::list cells;
    py::list formats;
    for (int32_t r = 0; r < rows; ++r) {
        py::list cellRow(columns);
        py::list formatRow(columns);
        for (int32_t c = 0; c < columns; ++c) {
            cellRow[c] = py::none();
            formatRow[c] = py::none();
        }
        cells.append(cellRow);
        formats.append(formatRow);
    }
    for (const CapturedCell& cell : sheet.cells) {
        py::list cellRow = cells[cell.row - 1];
        cellRow[cell.column - 1] = valueOf(cell);
        if (cell.kind == CapturedCell::Kind::Number) {
            py::list formatRow = formats[cell.row - 1];
            formatRow[cell.column - 1] = py::str(cell.format);
        }
    }
    py::list merged;
    for (const CapturedRange& range : sheet.merged) {
        merged.append(py::make_tuple(range.firstRow - 1, range.firstColumn - 1, range.lastRow - 1,
                                     range.lastColumn - 1));
    }
    py::dict table;
    table["pages"] = sheet.pages;
    table["n_rows"] = rows;
    table["n_cols"] = columns;
    table["cells"] = cells;
    table["formats"] = formats;
    table["merged"] = merged;
    return table;
}

py::list readTables(const std::string& source, const std::vector<std::string>& arguments,
                    const std::string& password, const std::string& scratchOutput,
                    const py::object& progress)
{
    KSAutoReleasePoolScope pool;
    std::vector<CapturedSheet> sheets;
    try {
        PythonJob job(source, arguments, password);
        job.prepare();
        TableCapture exporter(job.pages());
        job.run(&exporter, scratchOutput, progress);
        sheets = exporter.sheets();
    } catch (const JobError& error) {
        raise(error, source);
    }
    py::list tables;
    for (const CapturedSheet& sheet : sheets) {
        tables.append(tableOf(sheet));
    }
    return tables;
}

std::string convert(const std::string& source, const std::vector<std::string>& arguments,
                    const std::string& password, const py::object& progress)
{
    KSAutoReleasePoolScope pool;
    try {
        PythonJob job(source, arguments, password);
        std::string format;
        // The output is checked before the document, as the command line does.
        std::string output = job.resolveOutput(&format);
        job.prepare();
        KSExcelPDFExporter exporter;
        return job.run(&exporter, output, progress);
    } catch (const JobError& error) {
        raise(error, source);
    }
}
} // namespace

PYBIND11_MODULE(_core, module)
{
    module.doc() = "The Tablewright conversion core (use the tablewright package).";
    module.attr("version") = TW_VERSION;
    module.def(
        "initialize",
        [](const std::string& configPath) { _XPDFInitializeGlobalParams(configPath.c_str()); },
        py::arg("config_path"),
        "Sets the PDF core up with its configuration file; only the first call counts.");
    module.def("read_tables", &readTables, py::arg("source"), py::arg("arguments"),
               py::arg("password"), py::arg("scratch_output"), py::arg("progress"));
    module.def("convert", &convert, py::arg("source"), py::arg("arguments"), py::arg("password"),
               py::arg("progress"));
}

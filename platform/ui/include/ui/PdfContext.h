// The platform's PDF graphics context: begin a context that ends in data or in a file, begin its pages, draw into
// the current context, end it.
//
//     auto data = std::make_shared<ns::Data>();
//     ui::graphicsBeginPDFContextToData(data, {0, 0, 612, 792}, ns::Value());
//     ui::graphicsBeginPDFPage();                               // a page of the context's bounds
//     drawReport(*ui::GraphicsContext::currentContext());
//     ui::graphicsBeginPDFPageWithInfo({0, 0, 792, 612}, {});   // a page of its own size
//     ...
//     ui::graphicsEndPDFContext();                              // `data` now holds the document
//
// Page coordinates are points with the origin at the top left. Beginning a context makes it the current one (of
// this thread) until it ends; drawing before its first page goes nowhere that is kept. Each page starts with a
// fresh graphics state (no transform, no clip). Contexts nest: ending one makes the one begun before it current
// again. A zero or unusable bounds size takes the platform's default page, 612 x 792.
//
// Document info (a dictionary, may be nil): the strings under "Title", "Author", "Subject", "Keywords" and
// "Creator" go into the document's metadata; other keys are ignored.
//
// Threads: a context is used by the thread that began it.
#pragma once

#include <memory>
#include <string>

#include "ns/Value.h"
#include "ui/Geometry.h"

namespace ui {

// The platform's default page when a context or page is begun without a usable size (US Letter, points).
inline constexpr Size kDefaultPdfPageSize{612, 792};

// Begins a context whose document replaces the contents of `data` when the context ends (the caller keeps the
// data; the context holds it until then). A null `data` still begins a context whose document is dropped.
void graphicsBeginPDFContextToData(std::shared_ptr<ns::Data> data, const Rect& bounds, const ns::Value& documentInfo);
// Begins a context that writes the file at `path` when it ends. False (and no context begun) when the file cannot
// be created.
bool graphicsBeginPDFContextToFile(const std::string& path, const Rect& bounds, const ns::Value& documentInfo);
// Ends the page being drawn (if any) and begins one of the context's bounds / of the given bounds (its size; a
// size that is not usable takes the context's). Nothing without a current PDF context.
void graphicsBeginPDFPage();
void graphicsBeginPDFPageWithInfo(const Rect& bounds, const ns::Value& pageInfo);
// The bounds of the page being drawn, or of the context before its first page; zero without a PDF context.
Rect graphicsGetPDFContextBounds();
// Whether a PDF context is current on this thread.
bool graphicsHasPDFContext();
// Ends the current PDF context: finishes the document (with no page begun, one empty page of the context's bounds)
// and fills the data or writes the file. False when the document could not be written (a file that became
// unwritable); nothing and false without a current PDF context.
bool graphicsEndPDFContext();

}  // namespace ui

// Views named as the screen audit names them in its findings ("Class {x,y wxh}", the frame in the audited root's
// coordinates), so that a test sets aside the findings of exactly the views it means (a screen dimmed under a sheet
// on purpose, a row narrowed on purpose) and of no other view of the same picture:
//
//     testsupport::AuditedViews dimmed;
//     dimmed.addTree(screen->view(), window.get());
//     std::erase_if(report.findings, [&](const auto& f) { return f.kind == Kind::LowContrast && dimmed.names(f); });
//
// Views are named as they are laid out when added: add them once the window is laid out for the picture.
// Threads: main thread only, as the views it reads.
#pragma once

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "ScreenAudit.h"
#include "ui/View.h"

namespace testsupport {

class AuditedViews {
public:
    // The audit's name of the view drawn under `root`: its class and its frame in the root's coordinates.
    static std::string nameOf(const ui::View& view, const ui::View* root) {
        const ui::Rect r = view.convertRectToView(view.bounds(), root);
        char frame[96];
        std::snprintf(frame, sizeof frame, "{%.0f,%.0f %.0fx%.0f}", r.minX(), r.minY(), r.width(), r.height());
        return view.objectClass().name() + " " + frame;
    }

    // Adds the view alone.
    void add(const ui::View& view, const ui::View* root) { m_names.insert(nameOf(view, root)); }

    // Adds the view and every view below it.
    void addTree(const std::shared_ptr<ui::View>& top, const ui::View* root) {
        if (!top) return;
        add(*top, root);
        for (const auto& sub : top->subviews()) addTree(sub, root);
    }

    // Takes the views of `other` out (a sheet's own views, drawn inside a tree added whole).
    void remove(const AuditedViews& other) {
        for (const std::string& name : other.m_names) m_names.erase(name);
    }

    bool empty() const { return m_names.empty(); }

    // Whether the finding is of one of these views (its name, before the ancestors the audit adds).
    bool names(const ScreenFinding& finding) const {
        const std::string& view = finding.view;
        const std::size_t end = view.find(" in ");
        return m_names.count(end == std::string::npos ? view : view.substr(0, end)) > 0;
    }

private:
    std::set<std::string> m_names;
};

}  // namespace testsupport

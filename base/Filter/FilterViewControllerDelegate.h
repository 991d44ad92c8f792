// FilterViewControllerDelegate: what the filter screen asks and tells the objects that follow it (the filter
// button, the screens that show filtered lists). Selections arrive as a filter dictionary: section number ->
// the selected picker values of that section, in the order they were selected.
//
// Every operation is optional. A question answers true when not implemented; the screen asks its delegates in the
// order they were added and stops at the first false. A report goes to every delegate. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ns/Date.h"

class FilterViewController;

// Section number -> selected (or offered) values of that section.
using FilterArray = std::vector<ModelDataPickerObject::Ptr>;
using FilterDictionary = std::map<std::uint64_t, FilterArray>;

class FilterViewControllerDelegate {
public:
    virtual ~FilterViewControllerDelegate() = default;

    // The selection without the hidden sections changed.
    virtual void filterViewControllerDidChangedVisibleSelectedDictionary(FilterViewController&,
                                                                         const FilterDictionary& /*visible*/) {}
    // Before applying the current selection: false keeps the screen open with the edited selection.
    virtual bool filterViewControllerShouldApplyFilterDictionary(FilterViewController&,
                                                                 const FilterDictionary& /*current*/) {
        return true;
    }
    // After applying: the whole selection, and the sections whose selection changed.
    virtual void filterViewControllerDidApplyFilterDictionary(FilterViewController&,
                                                              const FilterDictionary& /*current*/,
                                                              const FilterDictionary& /*changed*/) {}
    // The screen closes without applying; the selection went back to the one applied last.
    virtual void filterViewControllerWillCloseWithFilterDictionary(FilterViewController&,
                                                                   const FilterDictionary& /*restored*/) {}
    // Before a tap selects or unselects a value: false leaves the selection as it is.
    virtual bool filterViewControllerShouldSelectFilterObject(FilterViewController&,
                                                              const ModelDataPickerObject::Ptr& /*value*/,
                                                              std::uint64_t /*section*/) {
        return true;
    }
    virtual bool filterViewControllerShouldUnSelectFilterObject(FilterViewController&,
                                                                const ModelDataPickerObject::Ptr& /*value*/,
                                                                std::uint64_t /*section*/) {
        return true;
    }
    // After a tap selected or unselected a value.
    virtual void filterViewControllerDidSelectFilterObject(FilterViewController&,
                                                           const ModelDataPickerObject::Ptr& /*value*/,
                                                           std::uint64_t /*section*/) {}
    virtual void filterViewControllerDidUnSelectFilterObject(FilterViewController&,
                                                             const ModelDataPickerObject::Ptr& /*value*/,
                                                             std::uint64_t /*section*/) {}
    // Before a custom period takes newly picked dates (from, to): false keeps its dates.
    virtual bool filterViewControllerShouldApplySelectedValues(FilterViewController&,
                                                               const std::vector<ns::Date>& /*fromTo*/,
                                                               const ModelDataPickerObject::Ptr& /*value*/,
                                                               std::uint64_t /*section*/) {
        return true;
    }
};

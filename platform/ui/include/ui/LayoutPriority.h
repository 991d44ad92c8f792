// Priorities and axes of layout: shared by views (content hugging and compression resistance) and layout
// constraints. Plain values; safe from any thread.
#pragma once

namespace ui {

// A constraint's or a view's priority, 1...1000; 1000 is required.
using LayoutPriority = float;
inline constexpr LayoutPriority kLayoutPriorityRequired = 1000;
inline constexpr LayoutPriority kLayoutPriorityDefaultHigh = 750;
inline constexpr LayoutPriority kLayoutPriorityDefaultLow = 250;
inline constexpr LayoutPriority kLayoutPriorityFittingSizeLevel = 50;

enum class LayoutConstraintAxis { Horizontal, Vertical };

}  // namespace ui

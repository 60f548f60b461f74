#pragma once

#include <vector>

#include "ui/geometry_model.h"

// Controls of a table that grew to show their texts: the neighbours they now reach move aside.
namespace qv {

struct GrownControl {
    UiRect table;        // where the table puts it
    UiRect grown;        // where it is after growing; moved here
    bool movable;        // a control of its own (not a frame, page or area other controls lie in)
    bool yields = false; // a field, which may narrow for a neighbour that needs the room
};

// Each movable control that a movable neighbour on its left in the same row (their table places
// share rows, and did not overlap) now reaches, or comes nearer than `gap` (or the table's gap
// where that is smaller), is moved right as far as that gap asks; a row of buttons moves along.
void PushAsideGrownNeighbours(std::vector<GrownControl>& controls, int gap);

// Each movable control that grew nearer the parent's right edge (`parentRight`) than `margin`, or
// than its table place was where that is less, moves back left to keep that distance, as far as
// its movable neighbours on the left in the same row leave room `gap` (or the table's gap where
// smaller) apart, and never into the same margin on the left; a field that yields narrows for it,
// to no less than half its table width.
void KeepRightMargins(std::vector<GrownControl>& controls, int parentRight, int margin, int gap);

} // namespace qv

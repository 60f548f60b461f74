#pragma once

#include <vector>

#include "ui/geometry_model.h"

// Controls of a table that grew to show their texts: the neighbours they now reach move aside.
namespace qv {

struct GrownControl {
    UiRect table; // where the table puts it
    UiRect grown; // where it is after growing; moved here
    bool movable; // a control of its own (not a frame, page or area other controls lie in)
};

// Each movable control that a movable neighbour on its left in the same row (their table places
// share rows, and did not overlap) now reaches, or comes nearer than `gap` (or the table's gap
// where that is smaller), is moved right as far as that gap asks; a row of buttons moves along.
void PushAsideGrownNeighbours(std::vector<GrownControl>& controls, int gap);

} // namespace qv

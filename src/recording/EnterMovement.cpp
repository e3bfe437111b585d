/*
 * Decides where Enter moves the focus in the four-column entry grid. From each column it first
 * tries the next cell of the same row, then the first shown day column of the next row. The only
 * inputs are the row count and the caller's shown and enabled callbacks. A target outside rows 0
 * to rowCount-1, or one that is hidden or disabled, gives an empty move.
 */
#include "EnterMovement.h"

namespace recording {

EnterMove enterMove(Cell from, int rowCount, const std::function<bool(Cell)> &visible,
                    const std::function<bool(Cell)> &enabled)
{
    const int r = from.row;
    auto shownAndEnabled = [&](Cell cell) { return visible(cell) && enabled(cell); };
    // A move to a cell that is missing, hidden or disabled does not happen.
    auto moveTo = [&](Cell cell) -> EnterMove {
        if (cell.row < 0 || cell.row >= rowCount || !shownAndEnabled(cell))
            return {};
        return {cell};
    };

    switch (from.column) {
    case Column::ExcusedDays:
        if (shownAndEnabled({Column::ExcusedReason, r}))
            return {Cell{Column::ExcusedReason, r}};
        // A shown but disabled unexcused-days cell gives no move here, not a jump to the next row.
        // For example, Enter in excused days of row 2, with its reason hidden and its unexcused
        // days shown but disabled, leaves the focus where it is.
        if (visible({Column::UnexcusedDays, r}))
            return moveTo({Column::UnexcusedDays, r});
        return moveTo({Column::ExcusedDays, r + 1});
    case Column::ExcusedReason:
        if (shownAndEnabled({Column::UnexcusedDays, r}))
            return {Cell{Column::UnexcusedDays, r}};
        if (visible({Column::ExcusedDays, r}))
            return moveTo({Column::ExcusedDays, r + 1});
        return moveTo({Column::ExcusedReason, r + 1});
    case Column::UnexcusedDays:
        // Only the move into the unexcused reason list asks for its first reason to be chosen.
        if (shownAndEnabled({Column::UnexcusedReason, r}))
            return {Cell{Column::UnexcusedReason, r}, true};
        if (visible({Column::ExcusedDays, r}))
            return moveTo({Column::ExcusedDays, r + 1});
        return moveTo({Column::UnexcusedDays, r + 1});
    case Column::UnexcusedReason:
        if (visible({Column::ExcusedDays, r}))
            return moveTo({Column::ExcusedDays, r + 1});
        if (visible({Column::UnexcusedDays, r}))
            return moveTo({Column::UnexcusedDays, r + 1});
        return moveTo({Column::UnexcusedReason, r + 1});
    }
    // Reached only for a column value outside the four enumerators.
    return {};
}

} // namespace recording

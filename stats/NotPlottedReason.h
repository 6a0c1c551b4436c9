#pragma once

#include <cstdint>
#include <string_view>

// Why a QSO under "Unable to Plot" has no position, as its table says.
namespace tolvane {

// The text of a reason the plot pass keeps beside the list (StatsWindowState::notPlottedReasons): a
// PositionResolver::Unplaced, or an unknown one.
std::string_view NotPlottedReasonText(std::uint8_t reason);

}  // namespace tolvane

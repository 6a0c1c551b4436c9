#pragma once

#include <string>

#include "export/GoogleMapOptions.h"
#include "map/AwardLayer.h"

// The award layer in a Google Earth document: a folder of polygons, one placemark a region, filled in the
// confirmed or worked colour (needed regions outlined only), for the award chosen in Google Map Options.
namespace tolvane {

// The KML lines of the folder (CR LF line ends, as the document has them), indented as the class folders
// are. The grid layers and the DXCC entities hold only the regions worked or confirmed (the needed ones
// would be thousands); the zones, states and continents every region. Rings that run past +-180 degrees are
// cut at the date line into a part on each side, as KML wants longitudes within it.
std::string AwardKmlFolder(AwardLayerKind kind, const AwardRegions& regions, const AwardTally& tally,
                           const AwardColours& colours);

// The award chosen in Google Map Options; nothing for None.
std::optional<AwardLayerKind> GoogleAward(const GoogleOptionsDialog& options);
// Chooses the award of a layer name ("cq"); "none", and any other word, choose None.
void SelectGoogleAward(GoogleOptionsDialog& options, std::string_view name);

}  // namespace tolvane

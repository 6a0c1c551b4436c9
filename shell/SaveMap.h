#pragma once

#include <QLocale>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "map/LayerStack.h"
#include "map/ProjectionTable.h"
#include "shell/Session.h"

// File -> Save Map: the visible map with a caption, written as a time-stamped bitmap into the user's folder
// of maps.
namespace tolvane {

// Where Save Map writes and Save Map As starts: the folder last saved into ([Globals] MapFolder) while it is
// a folder, else the "Tolvane" folder in the user's pictures folder (the program folder when the desktop
// names none).
std::filesystem::path MapPictureFolder(const Session& session);

// The second line of the caption: where the coastlines come from.
inline constexpr const char* kMapCreditLine = "Map data: Micro World Data Bank II";

// The projection's prefix ("TolvaneAP_" on the azimuthal map, "TolvaneMP_" on the Miller map), then
// yyyymmdd-hhmmss and ".bmp".
std::string SavedMapFileName(const ProjectionFacts& projection, const std::tm& when);

// The caption's time stamp in the locale's general date-and-time form: its short date and its long time,
// without a time zone (the clock gives local time only).
std::string CaptionDateTime(const std::tm& when, const QLocale& locale = QLocale::system());

// The caption of Save Map in the picture's lower part, in the map units, its text `fontHeightPixels` high.
void DrawMapCaption(const Session& session, DrawingSurface& picture, const std::tm& when,
                    int fontHeightPixels);

// The caption as the top layer of a picture (id "caption").
std::shared_ptr<MapLayer> MapCaptionLayer(const Session& session, const std::tm& when, int fontHeightPixels);

// The lines under the map of a PDF page: the call, the home's locator, the date and time and the projection;
// the QSOs plotted by class; who made it.
std::vector<std::string> PageCaptionLines(const Session& session, const std::tm& when);
// The local time now.
std::tm LocalTimeNow();

// The picture that Save Map writes: a one-to-one copy of the visible map with the caption drawn into its
// lower part.
RasterSurface SavedMapPicture(const Session& session, const std::tm& when);

// The menu command, into MapPictureFolder (made when missing). The clock is read once, for the caption and
// the file name; without one it is the local time now. Shows "<whole path> has been saved." with a button
// that opens the folder, or a message naming the file and the reason when it could not be written (nothing is
// left behind then). The map on screen does not change.
void SaveMap(Session& session, const std::function<std::tm()>& clock = {});

// File -> Save Map As...: the visible map with the caption as a PNG, SVG, PDF or BMP (by the chosen name's
// extension; none makes a PNG) at the chosen width, 200 to 8,000 pixels (the size shown by default), a PDF
// on the chosen page. The dialog starts in MapPictureFolder; the chosen folder becomes the one last saved
// into. Says that the file has been saved, as Save Map does, or that it could not be.
void SaveMapAs(Session& session, const std::function<std::tm()>& clock = {});

}  // namespace tolvane

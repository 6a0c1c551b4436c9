#pragma once

#include <QFont>
#include <QString>
#include <algorithm>

#include "platform/DrawingSurface.h"

namespace tolvane {

// The Qt font of a surface font (both backends and the text measure draw with it).
inline QFont MakeQFont(const FontSpec& spec) {
  QFont font(QString::fromLatin1(spec.face.c_str()));
  font.setPixelSize(std::max(1, spec.heightPixels));
  font.setWeight(spec.weight >= 700 ? QFont::ExtraBold
                                    : (spec.weight >= 600 ? QFont::DemiBold : QFont::Normal));
  font.setItalic(spec.italic);
  font.setUnderline(spec.underline);
  font.setStrikeOut(spec.strikeOut);
  return font;
}

}  // namespace tolvane

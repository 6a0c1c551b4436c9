#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

#include "platform/Controls.h"

// Two-way bindings between the engine's control objects and Qt widgets. The control object is the state; the
// widget shows it and turns the user's changes (a click, a key, an accessibility action: the widget's toggled
// signal) into changes of the control (which runs the control's own click handler).
namespace tolvane {

void Bind(QAction* action, MenuItem& item);
void Bind(QCheckBox* box, CheckBox& control);
void Bind(const std::vector<QCheckBox*>& boxes, CheckGroup& group);
void Bind(const std::vector<QRadioButton*>& buttons, OptionGroup& group);
void Bind(QPlainTextEdit* edit, TextBox& control);  // shown read-only
void Bind(QPushButton* button, ColourButton& control);

// The widget background of a colour button.
void ShowColour(QPushButton* button, Colour colour);

}  // namespace tolvane

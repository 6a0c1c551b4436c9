#pragma once

class QAbstractButton;
class QWidget;

// A strip of checkable buttons that works as a tab bar (the statistics window draws its tabs in rows that
// wrap) is told to assistive technology as what it is: a page tab list whose children are page tabs, the one
// of the page in front marked selected, each with the press action that brings its page to the front.
namespace tolvane {

// The container's children must be the tab buttons only.
void MarkAsPageTabList(QWidget* container);
void MarkAsPageTab(QAbstractButton* tab);

}  // namespace tolvane

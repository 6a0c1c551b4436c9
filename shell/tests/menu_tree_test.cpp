#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/MenuTree.h"

namespace tolvane {
namespace {

// The keyboard reaches every item: each mnemonic is a letter of its caption and no two items of one menu
// share one, and no two items share a shortcut.
TEST(MenuTree, EveryItemHasAMnemonicOfItsOwnCaptionUniqueInItsMenu) {
  std::vector<std::map<char, std::string>> open;  // open[level - 1]: the mnemonics of the menu being filled
  std::set<std::string> shortcuts;
  for (const MenuEntry& e : MainMenuTree()) {
    open.resize(static_cast<size_t>(e.level));
    if (e.kind == MenuEntry::Kind::Separator) continue;
    SCOPED_TRACE(e.name);
    ASSERT_NE(e.mnemonic, 0);
    EXPECT_NE(std::string(e.caption).find(e.mnemonic), std::string::npos);
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(e.mnemonic)));
    const auto [at, fresh] = open.back().emplace(key, e.name);
    EXPECT_TRUE(fresh) << "shares its mnemonic with " << at->second;
    if (e.kind == MenuEntry::Kind::Submenu) open.emplace_back();
    if (e.shortcut) {
      EXPECT_TRUE(shortcuts.insert(e.shortcut).second) << e.shortcut;
    }
  }
}

TEST(MenuTree, EveryIdHasOneEntryAndTheEntryOfAnIdIsItsOwn) {
  std::set<MenuId> seen;
  std::set<std::string> names;
  for (const MenuEntry& e : MainMenuTree()) {
    // Object names find the items (the window tests look them up); two separators of one name were merged in
    // from two branches once.
    EXPECT_TRUE(names.insert(e.name).second) << e.name << " repeats a name";
    if (e.kind == MenuEntry::Kind::Separator) {
      EXPECT_EQ(e.id, MenuId::None) << e.name;
      continue;
    }
    EXPECT_TRUE(seen.insert(e.id).second) << e.name << " repeats an id";
    EXPECT_EQ(&MenuEntryOf(e.id), &e);
    // Check items show engine state; a command with a check mark of its own would never be cleared.
    EXPECT_EQ(e.kind == MenuEntry::Kind::CheckItem, e.state != nullptr && e.kind != MenuEntry::Kind::Submenu)
        << e.name;
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(MenuId::About));
  EXPECT_THROW(MenuEntryOf(MenuId::None), std::out_of_range);
}

TEST(MenuTree, TheMnemonicMarkIsAddedToTheToolkitCaptionOnly) {
  struct Case {
    MenuEntry entry;
    const char* want;
  } cases[] = {
      {{1, MenuId::LoadADIF, "a", "Load ADIF", MenuEntry::Kind::Command, 'A'}, "Load &ADIF"},
      {{1, MenuId::LoadADIF, "a", "Show every 15\xB0", MenuEntry::Kind::Command, '1'}, "Show every &15\xB0"},
      {{1, MenuId::LoadADIF, "a", "Maps & Charts", MenuEntry::Kind::Command, 'C'}, "Maps && &Charts"},
      {{1, MenuId::LoadADIF, "a", "Help", MenuEntry::Kind::Command}, "Help"},
  };
  for (const Case& c : cases) EXPECT_EQ(CaptionWithMnemonic(c.entry), c.want) << c.entry.caption;
  EXPECT_EQ(MenuEntryOf(MenuId::Topo).caption, std::string("Color Topographic Overlay"));
}

}  // namespace
}  // namespace tolvane

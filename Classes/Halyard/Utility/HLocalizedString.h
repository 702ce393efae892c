// Texts shown to the player (and a few configuration values such as store links) by key, from
// the content file "Localized_en". The file is parsed on the first lookup into a table that then
// serves every lookup for the life of the process; a key the file lacks yields the key itself,
// so a missing text shows up on screen as its key. Main thread only.
#pragma once

#include <string>

// The text of `key`, or `key` when there is none. `comment` is a note for translators only.
// NOLINTNEXTLINE(readability-identifier-naming): the game's own name for it
std::string HLocalizedString(const char* key, const char* comment);

// Tests only: forgets the table and the problems already reported, as a fresh process has
// them (tests/support/game/GameSingletons.cpp resets the game's state between test cases).
void resetLocalizedStrings();

// Texts shown to the player (and a few configuration values such as store links) by key, from
// the content file "Localized_en". The file is parsed on the first lookup into a table that then
// serves every lookup for the life of the process; a key the file lacks yields the key itself,
// so a missing text shows up on screen as its key. Main thread only.
#pragma once

#include <map>
#include <string>

// The text of `key`, or `key` when there is none. `comment` is a note for translators only.
// NOLINTNEXTLINE(readability-identifier-naming): the game's own name for it
std::string HLocalizedString(const char* key, const char* comment);

// Tests only: forgets the table and the problems already reported, as a fresh process has
// them (tests/support/game/GameSingletons.cpp resets the game's state between test cases).
void resetLocalizedStrings();

// The table the first lookup fills from the file's text: every line outside a comment that holds
// "=" gives a key and its text, the first line of a key wins, and "\n" in a text is a line
// break. `lastFound`, when not null, receives the text of the last line whose key is `key`
// (empty when there is none). Takes time in proportion to the text.
std::map<std::string, std::string> parseLocalizedStrings(const std::string& text, const std::string& key,
                                                         std::string* lastFound);

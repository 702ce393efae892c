#include "Halyard/Utility/HLocalizedString.h"

#include <map>

#include "core/Log.h"
#include "io/Files.h"

namespace {

const char* const LOCALIZED_FILE = "Localized_en";

// Filled by the first lookup that finds at least one entry; never changed afterwards.
std::map<std::string, std::string>& localizedTable()
{
    static std::map<std::string, std::string> table;
    return table;
}

// Each kind of problem with the file is reported once, not on every lookup.
bool reportedMissing = false;
bool reportedEmpty = false;

void trimSpacesAndTabs(std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const size_t last = text.find_last_not_of(" \t");
    text = text.substr(first, last - first + 1);
}

void stripLeading(std::string& text, char c)
{
    const size_t first = text.find_first_not_of(c);
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void stripTrailing(std::string& text, char c)
{
    const size_t last = text.find_last_not_of(c);
    text.erase(last == std::string::npos ? 0 : last + 1);
}

// One pass that copies the text and turns each backslash-n into a line break (replacing in
// place would move the rest of the text at every escape: quadratic in a long value).
std::string expandLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::map<std::string, std::string> parseLocalizedStrings(const std::string& text, const std::string& key,
                                                         std::string* lastFound)
{
    std::map<std::string, std::string> table;
    if (lastFound != nullptr) {
        lastFound->clear();
    }

    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = text.size();
        }
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        // A comment marker anywhere drops the whole line; there is no comment state across lines.
        if (line.find("/*") != std::string::npos || line.find("*/") != std::string::npos) {
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        // The key stops one character before "=" (the space of `"KEY" = "text";`).
        std::string entryKey = line.substr(0, equals > 0 ? equals - 1 : 0);
        std::string value = line.substr(equals + 1);
        trimSpacesAndTabs(entryKey);
        trimSpacesAndTabs(value);
        stripLeading(entryKey, '"');
        stripTrailing(entryKey, '"');
        stripLeading(value, '"');
        stripTrailing(value, ';');
        const size_t quote = value.find('"');
        if (quote != std::string::npos) {
            value.erase(quote);
        }
        value = expandLineBreaks(value);
        table.emplace(entryKey, value);
        // Intended: this first lookup answers with the last matching line while the table keeps
        // the first, so a key defined twice reads differently on the first and later lookups.
        if (lastFound != nullptr && entryKey == key) {
            *lastFound = value;
        }
    }
    return table;
}

std::string HLocalizedString(const char* key, const char* /*comment*/)
{
    std::string wanted = key != nullptr ? key : "";
    std::map<std::string, std::string>& table = localizedTable();
    if (!table.empty()) {
        const auto found = table.find(wanted);
        return found != table.end() ? found->second : wanted;
    }

    keel::Files* files = keel::Files::getInstance();
    const std::string path = files->fullPath(LOCALIZED_FILE);
    if (path.empty()) {
        if (!reportedMissing) {
            keel::log("localized strings: \"%s\" not found, keys are shown as they are", LOCALIZED_FILE);
            reportedMissing = true;
        }
        return wanted;
    }
    std::string result;
    table = parseLocalizedStrings(files->readText(path), wanted, &result);
    if (table.empty() && !reportedEmpty) {
        keel::log("localized strings: \"%s\" has no entries, keys are shown as they are", LOCALIZED_FILE);
        reportedEmpty = true;
    }
    return result.empty() ? wanted : result;
}

void resetLocalizedStrings()
{
    localizedTable().clear();
    reportedMissing = false;
    reportedEmpty = false;
}

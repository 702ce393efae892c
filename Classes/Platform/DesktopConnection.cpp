/*
 * Serves the platform interface on a desktop system with a settings store, an append-only event
 * file and an external opener program. Settings go straight to the key-value store, while each
 * analytics event opens, writes and closes its file on its own. Links and mail meet in
 * launchOpener, which spawns the opener and leaves a detached thread to collect its exit. Services
 * the desktop lacks log a line or answer false, so game code can call them without asking first.
 */
#include "Platform/DesktopConnection.h"

#include <cctype>
#include <ctime>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BuildSettings.h"
#include "Platform/CrossPlatform.h"
#include "core/Log.h"
#include "io/Files.h"
#include "io/KeyValueStore.h"

// POSIX leaves this declaration to the program. launchOpener passes it on so that the opener
// inherits our environment, including the desktop session's variables.
extern char** environ;

namespace {

// One analytics field on one line: tabs and line breaks would split the event.
std::string oneLine(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        // The replacement is one for one, so "a\tb" becomes "a b" and an event keeps exactly two
        // tabs and one line break.
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return result;
}

}  // namespace

// Members are initialized in the order the class declares them, and dataDir is declared before
// store, so the path is ready when the store is opened. Swapping the declarations would build the
// store's path from an unconstructed string.
DesktopConnection::DesktopConnection()
    : dataDir(keel::Files::getInstance()->getWritableDir()),
      store(std::make_unique<keel::KeyValueStore>(dataDir + SETTINGS_FILE))
{}

// Defined here because the header only forward-declares KeyValueStore, and unique_ptr needs the
// complete type to delete it.
DesktopConnection::~DesktopConnection() = default;

std::string DesktopConnection::getDataInCloud(const std::string& key, const std::string& defaultValue)
{
    return store->getString(key, defaultValue);
}

void DesktopConnection::storeDataInCloud(const std::string& key, const std::string& value)
{
    store->setString(key, value);
}

void DesktopConnection::storeAllDataInCloud(const std::vector<std::pair<std::string, std::string>>& values)
{
    std::vector<std::pair<std::string, keel::Value>> texts;
    texts.reserve(values.size());
    for (const auto& [key, value] : values) {
        texts.emplace_back(key, keel::Value(value));
    }
    store->setValues(texts);
}

int64_t DesktopConnection::getCurrentTime()
{
    return static_cast<int64_t>(std::time(nullptr));
}

std::string DesktopConnection::getAppVersion()
{
    return halyard::BuildSettings::APP_VERSION;
}

std::string DesktopConnection::getOSVersion()
{
    struct utsname name {};
    // A failed uname still yields a text, "0", so callers need no error case.
    if (uname(&name) != 0) {
        return "0";
    }
    return name.release;
}

void DesktopConnection::logGoogleAnalytic(const std::string& category, const std::string& action,
                                          const std::string& label)
{
    const std::string path = dataDir + ANALYTICS_FILE;
    const std::string line = oneLine(category) + "\t" + oneLine(action) + "\t" + oneLine(label) + "\n";
    // One write of a whole line to a file opened for appending: events never interleave.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        keel::log("analytics: cannot open %s", path.c_str());
        return;
    }
    const ssize_t written = ::write(fd, line.data(), line.size());
    // A short write is treated like a failed one: it is logged and not retried, and the event may
    // be left incomplete. The game carries on either way.
    if (written != static_cast<ssize_t>(line.size())) {
        keel::log("analytics: cannot write to %s", path.c_str());
    }
    ::close(fd);
}

void DesktopConnection::shareScore(const std::string& message, const std::string& link, const std::string& picturePath)
{
    keel::log("share is not available on the desktop: \"%s\" link \"%s\" picture \"%s\"", message.c_str(), link.c_str(),
              picturePath.c_str());
}

bool DesktopConnection::showLeaderboard()
{
    keel::log("leaderboards are not available on the desktop");
    return false;
}

void DesktopConnection::reportScore(int score)
{
    keel::log("leaderboard score %d not sent: desktop", score);
}

void DesktopConnection::openLink(const std::string& url)
{
    if (!CrossPlatform::isOpenableLink(url)) {
        keel::log("openLink refused (only http and https links are opened): %s", url.c_str());
        return;
    }
    launchOpener(url);
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. With "@" in keep,
// "a b@c" gives "a%20b@c".
std::string DesktopConnection::percentEncode(const std::string& text, const std::string& keep)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~' ||
            keep.find(c) != std::string::npos) {
            out += c;
        } else {
            out += '%';
            // The high four bits come first: byte 0xC3 gives index 12, 'C', then index 3, '3',
            // making "%C3".
            out += hex[byte >> 4U];
            out += hex[byte & 0x0FU];
        }
    }
    return out;
}

void DesktopConnection::sendMail(const std::string& recipient, const std::string& subject, const std::string& body)
{
    // Encoding each part separately keeps its text from being read as URL syntax: a subject "a&b"
    // becomes "a%26b" and cannot start a new field. This bypasses openLink, whose check would
    // refuse the mailto scheme.
    launchOpener("mailto:" + percentEncode(recipient, "@") + "?subject=" + percentEncode(subject) +
                 "&body=" + percentEncode(body));
}

void DesktopConnection::rateApp()
{
    keel::log("rating is not available on the desktop");
}

void DesktopConnection::showApps()
{
    keel::log("the store is not available on the desktop");
}

void DesktopConnection::launchOpener(const std::string& argument)
{
    // The argument goes to the program as one argv entry: no shell ever parses it.
    std::vector<char*> argv = {const_cast<char*>(opener.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Beyond close-on-exec: the opener (and the browser it may become) gets no file of ours.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    pid_t pid = 0;
    // Returns an error number directly instead of setting errno, and looks the opener up in PATH.
    // Zero means only that the program was started, not that the link opened.
    const int error = posix_spawnp(&pid, opener.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        keel::log("cannot start %s to open %s", opener.c_str(), argument.c_str());
        return;
    }
    // Reap the opener without holding up the frame loop.
    std::thread([pid]() {
        int status = 0;
        // Without this wait the finished opener would stay a zombie until the game exits. The pid
        // is captured by value because launchOpener returns long before the thread ends.
        waitpid(pid, &status, 0);
    }).detach();
}

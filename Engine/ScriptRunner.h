#pragma once
// Plays a script of user steps against a ScriptHost, one command a line;
// '#' starts a comment:
//   tap PATH | press PATH | release PATH
//   wait SECONDS | frames N    (at most 3600 s or 216000 frames at once)
//   mic WAV | mic silence | mic none
//   platform android|iphone|other | focus on|off | width PIXELS (1 to 16384)
//   expect shown PATH | expect hidden PATH | expect text PATH TEXT
//   expect link TEXT
//   restart
//   screenshot PNG   (desktop backend only)
// The app's first frame runs before the first line and after each restart,
// as it does before a user can touch anything. Returns 0 when every line held; otherwise writes the line number, the
// line and why to `error` and returns 1.

#include <iosfwd>
#include <string>

namespace zembrio {

class ScriptHost;

int RunScript(ScriptHost& host, const std::string& path, std::ostream& error);
int RunScriptText(ScriptHost& host, const std::string& text, const std::string& name, std::ostream& error);

}  // namespace zembrio

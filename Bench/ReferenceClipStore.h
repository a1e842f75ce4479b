#pragma once
// The yardstick for the clip store's text form: the same steps done the
// straightforward way. Saving builds a pugixml document node by node,
// renders it with one element to a line and collapses the white space with
// std::regex; loading parses the whole text with pugixml and walks every
// "item". Both give exactly what the clip store gives for its own form.

#include <string>

#include "Engine/SoundClip.h"

namespace zembrio::reference {

// The clip byte text of the clip's WAV bytes.
std::string ClipToText(const SoundClip& clip);
// The clip stored as `text`, or nullptr.
SoundClipPtr TextToClip(const std::string& text, const std::string& name);

}  // namespace zembrio::reference

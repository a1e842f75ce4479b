#pragma once
// The yardstick for the clip store's text form: the same steps done the
// straightforward way. Saving builds a pugixml document node by node,
// renders it with one element to a line and collapses the white space with
// std::regex; loading parses the whole text with pugixml and walks every
// "item". Both give exactly what the clip store gives for its own form.
// Loading from the store streams: each piece is taken from the store in
// turn and walked character by character, the bytes gathered as they come,
// so that no more than one piece of text is held at a time.

#include <string>

#include "Engine/PreferenceStore.h"
#include "Engine/SoundClip.h"

namespace zembrio::reference {

// The clip byte text of the clip's WAV bytes.
std::string ClipToText(const SoundClip& clip);
// The clip stored as `text`, or nullptr.
SoundClipPtr TextToClip(const std::string& text, const std::string& name);
// The clip stored under `name` in `store` in the clip store's own form
// (any other document gives nullptr), read piece by piece.
SoundClipPtr StoreToClip(PreferenceStore& store, const std::string& name);

}  // namespace zembrio::reference

#pragma once

#include <string>

// Whether two project texts hold the same project as a load puts it in place.
namespace lr8::files {

// A load starts the editor over at the first pattern and step: the edited
// pattern, the selected step and the pattern selection ("editor" members
// "editingSeq", "selectedStep" and "selection") go back to 1 whatever the
// text holds. Those members therefore count for nothing here; every other
// byte of the two texts counts. For texts this program wrote
// (ProjectDocument::toText); a text that does not parse is the same only as
// itself.
bool sameProjectAsLoaded(const std::string& a, const std::string& b);

}  // namespace lr8::files

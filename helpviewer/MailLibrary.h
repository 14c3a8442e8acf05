// MailLibrary: the mail library the viewer's internet session comes through.
#pragma once

namespace qk::viewer {

// The internet session comes through the mail library's loader, whose entry
// points the help library looks for among the loaded libraries: a viewer
// that has not loaded it yet loads it here (it stays loaded).
void LoadMailLibrary();

} // namespace qk::viewer

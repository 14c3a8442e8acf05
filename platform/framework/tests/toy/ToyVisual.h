// The toy module's visual part: its view (text and picture of the document,
// a zoom), the view interface with its object bar, a popup sub-toolbox
// button, status-bar fields (a colour field it draws, the zoom, the modified
// flag, the text length), the colour child window and an options dialog.
#pragma once

namespace toy {

class ToyModule;

// Registers the view factory, the view interface, the controls, the child
// window and the status-bar fields on a module made by ToyModule::Init.
void ToyRegisterVisual(ToyModule& module);

} // namespace toy

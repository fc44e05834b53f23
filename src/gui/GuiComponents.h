#pragma once
// The component types of this folder, registered by name for scene data: called once at start-up
// by src/app/Wiring.cpp. A new component type is added to the list in GuiComponents.cpp.
void RegisterGuiComponents();

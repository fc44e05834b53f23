#pragma once
// The samples' component types, registered by name for their scenes (samples/scenes/).
void RegisterSampleComponents();

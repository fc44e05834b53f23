#pragma once
// The game put together at start-up: every component type registered by name, and every link from a
// lower layer into a higher one filled by the layer that provides it.
namespace app {

// Registers the component types and fills the links. Calling it again fills the links afresh, which
// is how tests restore them after putting fakes in.
void WireGame();

}  // namespace app

/*
 * Gathers the window demo's registrations and SlopeDemo's own into one call.
 */
#include "SampleComponents.h"

#include "SlopeDemo.h"
#include "WindowDemo.h"

#include "engine/Registry.h"

void RegisterSampleComponents() {
    RegisterWindowDemoComponents();
    engine::RegisterComponent<SlopeDemo>("SlopeDemo");
}

#pragma once
// The window demo scene's components: DemoHill, DemoOrbit, DemoClick.
void RegisterWindowDemoComponents();

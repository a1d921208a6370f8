#pragma once

// Makes screen readers see every vertical slide as a slider whose value is
// the position its owner gives it (not a bare pane). Runs once per program;
// the slide calls it when it is made.
void installVerticalSlideAccessibility();

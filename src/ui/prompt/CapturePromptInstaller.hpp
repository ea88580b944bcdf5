#pragma once

namespace morvane {

class AppEnvironment;
class CapturePromptController;

// Makes `prompt` the environment's capture prompt: every offer is shown in a fresh card
// that follows the pending captures, a drag on it moves the window, a drag far enough
// dismisses the offer, and a resolved offer hides the window. Both must outlive the hooks
// or be gone together; a hook whose prompt is gone does nothing.
void installCapturePrompt(AppEnvironment &environment, CapturePromptController &prompt);

} // namespace morvane

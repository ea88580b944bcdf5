/*
 * Fills the environment's show and hide hooks with lambdas that hold guarded pointers, so each
 * checks that what it is about to use still exists. A show builds a new host over the pending
 * captures, wires its two drag callbacks to the window and then hands the host over.
 */
#include "ui/prompt/CapturePromptInstaller.hpp"

#include <QPointer>

#include "app/clipboard/PendingCaptureController.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "ui/prompt/CapturePromptController.hpp"
#include "ui/prompt/CapturePromptHost.hpp"

namespace morvane {

void installCapturePrompt(AppEnvironment &environment, CapturePromptController &prompt)
{
    QPointer<AppEnvironment> owner(&environment);
    QPointer<CapturePromptController> panel(&prompt);
    environment.showPrompt = [owner, panel](const PendingCapture &) {
        if (!owner || !panel) {
            return;
        }
        auto *host = new CapturePromptHost(owner->pendingCaptures());
        host->onDrag = [panel] {
            if (panel) {
                panel->dragChanged();
            }
        };
        host->onDragEnded = [owner, panel] {
            if (!panel) {
                return;
            }
            // This runs only after the card has slid out, so the environment is checked again at
            // that point.
            panel->dragEnded([owner] {
                if (owner) {
                    owner->pendingCaptures().dismiss();
                }
            });
        };
        panel->show(host);
    };
    environment.hidePrompt = [panel] {
        if (panel) {
            panel->hide();
        }
    };
}

} // namespace morvane

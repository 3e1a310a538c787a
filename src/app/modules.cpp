// The modules of the program, in the order they start. Each module lives in its
// own file and registers its script steps, dump sections and shut-down work.
#include "app/app.h"
#include "app/presentation_module.h"
#include "app/reminders_module.h"
#include "app/services_module.h"
#include "app/store_module.h"
#include "engine/physics/physics_3d.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_sounds.h"
#include "game/flow/key_controls.h"
#include "game/scenes/scenes.h"

namespace app {

void installModules(App& app) {
    // The profile first: every later module and scene may read it.
    installStore(app);
    if (app.failed()) return;
    scenes::registerAll(app.engine());
    if (app.failed()) return;
    // Tweens, the interface's pointer handling and the 3D contacts serve every scene.
    engine::Tweens::of(app.engine());
    engine::UiSystem::of(app.engine());
    KeyControls::install(app.engine()); // keys and a gamepad stand in for the finger and the buttons
    GameSounds::install(app.engine());  // the coin sound for every payment
    engine::Physics3D::of(app.engine());
    // The window, renderer, sound and rumble (or their headless stand-ins).
    installPresentation(app);
    if (app.failed()) return;
    // Network, ads, review and analytics; the ad overlay draws over the presentation.
    installServices(app);
    if (app.failed()) return;
    // The reminder schedule, checked about once a second.
    installReminders(app);
}

} // namespace app

// Keyboard, mouse, event and pop-up menu commands: the beep, the two clocks,
// the modifier keys and the mouse as the layer reports them, the cursor,
// events posted into processes' queues, and a pop-up menu at the mouse.
#pragma once

void RegisterEventCommands();

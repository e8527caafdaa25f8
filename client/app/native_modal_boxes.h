#pragma once
// The boxes a native dialog opens by itself: the toolkit's file picker asks
// and warns (a folder that is not there, a name it cannot take) in message
// boxes of the native library's own, each run in a modal loop of its own
// inside the picker's. The toolkit never sees them, so its modal hook does
// not report them, and ending the picker leaves its loop waiting beneath the
// box's until someone answers it. A box is found among the native library's
// windows by being shown, modal and set over the dialog; hiding it ends its
// loop as its close box would. GUI thread only; the boxes are the native
// library's.

// The number of such boxes shown over the native window of a toolkit
// dialog (wxWindow::GetHandle). None where the native library is not the one
// the toolkit draws with.
int count_native_boxes_over(void* dialog_handle);

// Hides every such box; the number hidden.
int hide_native_boxes_over(void* dialog_handle);

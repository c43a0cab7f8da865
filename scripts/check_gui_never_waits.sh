#!/bin/sh
# Fails when the platform layer could make the GUI thread wait: a dialog's or menu's exec() (a nested
# modal loop) or a blocking queued connection (the GUI thread waiting on another thread).
cd "$(dirname "$0")/.." || exit 2
found=$(grep -rnE '(\.|->|::)exec[[:space:]]*\(|BlockingQueuedConnection' platform/)
if [ -n "$found" ]; then
    echo "The GUI thread must never wait; found in platform/:" >&2
    echo "$found" >&2
    exit 1
fi
exit 0

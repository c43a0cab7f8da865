/*
 * Pumps the calling thread's messages until the display server's reply carrying requestId arrives,
 * dispatching every other message meanwhile; a failed wait or a quit gives IDCANCEL.
 */
#include "plotting/CWModalAnswer.h"

#include "platform/MessageQueue.h"
#include "platform/Window.h"

int WaitForModalAnswer(uint64_t requestId, plat::Msg* reply) {
    auto queue = plat::MessageQueue::ForCurrentThread();
    for (;;) {
        plat::Msg msg;
        if (!queue->WaitAndTake(msg, plat::kInfinite))
            return plat::IDCANCEL;
        if (msg.message == plat::WM_QUIT) {
            // Reposted so that outer message loops also see the quit and end.
            queue->Post(msg);
            return plat::IDCANCEL;
        }
        if (msg.message == plat::kWmModalReply && msg.wParam == requestId) {
            if (reply)
                *reply = msg;
            return static_cast<int>(msg.lParam);
        }
        plat::DispatchMessage(msg);
    }
}

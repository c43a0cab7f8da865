// Messages and parameters of the instrument manager thread.
#pragma once

// Ids of messages to this thread's queue; they lie above the common message ids 1 to 6.
enum CWInstrMessage {
    kMsgInstrConnect = 26,
    kMsgInstrDisconnect = 27,
    kMsgInstrTransmit = 29,
};

// Parameter ids are read from a request's paramId, not from a message id, so values shared with
// message ids do not clash.
enum CWInstrParam {
    kInstrParamSettings = 28,
    kInstrParamRcvrData = 29,
    kInstrParamXmtrData = 30,
    kInstrParamModel = 31,
    kInstrParamConnDescription = 32,
    kInstrParamRcvrEnable = 33,
    kInstrParamAcquireNow = 34,
    kInstrParamTransmitNow = 35,
    kInstrParamBasebandDir = 36,
    kInstrParamXmtrAutoBackoff = 37,
    kInstrParamXmtrBackoff = 38,
    kInstrParamXmtrDataInt16 = 39,
};

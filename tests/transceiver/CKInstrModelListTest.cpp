/*
 * Tests the instrument model table and the model list. It checks names copied into caller buffers
 * of any size, which models are network-only, and which belong to the AD9361 and AD9081 families.
 * It also covers list items and the CKError objects they throw. Errors arrive as heap pointers,
 * and each catch compares the message and call stack, then deletes the error.
 */
#include "transceiver/CKInstrModelList.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "core/CKError.h"

namespace {

std::wstring Name(int model, int size = 32) {
    wchar_t buffer[64];
    // The buffer is seeded so a call that wrote nothing would show "?"; an unknown model must
    // instead write an empty string.
    buffer[0] = L'?';
    CKInstrModelList::GetModelName(model, buffer, size);
    return buffer;
}

void ExpectError(const std::function<void()>& call, const wchar_t* text, const char* stack) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (CKError* e) {
        EXPECT_STREQ(e->GetMessage(), text);
        EXPECT_STREQ(e->GetCallStack(), stack);
        delete e;
    }
}

}  // namespace

TEST(CKInstrModelList, NamesOfTheTable) {
    EXPECT_EQ(Name(16), L"PLUTO 2Rx 2Tx");
    EXPECT_EQ(Name(12), L"FMCOMMS3");
    // 22 characters fit the default size of 32 with room for the terminator.
    EXPECT_EQ(Name(27), L"AD9081 with Triggering");  // the longest, 22 characters
    EXPECT_EQ(Name(7), L"ADRV9002 Independent");
    for (int model : {0, 8, 20, 28, -1, 1000})
        EXPECT_EQ(Name(model), L"") << model;
}

TEST(CKInstrModelList, TheModelsReachedOverTheNetworkOnly) {
    const std::set<int> networkOnly = {2, 4, 5, 7, 9, 10, 12, 14, 19, 21, 23};
    for (int model = -1; model <= kInstrModelEnd; ++model)
        EXPECT_EQ(CKInstrModelList::IsNetworkOnly(model), networkOnly.count(model) == 1) << model;
    EXPECT_FALSE(CKInstrModelList::IsNetworkOnly(1000));
}

TEST(CKInstrModelList, ShortBufferIsCutNeverOverrun) {
    wchar_t buffer[8];
    for (wchar_t& c : buffer)
        c = L'#';
    // Size 5 holds four characters and the terminator, so buffer[5] must stay untouched.
    CKInstrModelList::GetModelName(27, buffer, 5);
    EXPECT_STREQ(buffer, L"AD90");
    EXPECT_EQ(buffer[5], L'#');
    CKInstrModelList::GetModelName(27, buffer, 1);
    EXPECT_STREQ(buffer, L"");
    buffer[0] = L'#';
    CKInstrModelList::GetModelName(27, buffer, 0);  // nothing written
    EXPECT_EQ(buffer[0], L'#');
    // A null buffer must be ignored without any write.
    CKInstrModelList::GetModelName(27, nullptr, 10);
}

TEST(CKInstrModelList, ItemsAndErrors) {
    CKInstrModelList list;
    // An empty list raises "Empty list.", while an index past the end of a filled list raises
    // "Invalid item index.".
    ExpectError([&] { list.GetItem(0); }, L"Empty list.", "CKInstrModelList::GetItem\n");
    ExpectError([&] { list.SetItem(0, 1); }, L"Empty list.", "CKInstrModelList::SetItem\n");
    list.AddItem(12);
    list.AddItem(2);
    list.AddItem(16);
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetItem(2), 16);
    list.SetItem(1, 9);
    EXPECT_EQ(list.GetItem(1), 9);
    ExpectError([&] { list.GetItem(3); }, L"Invalid item index.", "CKInstrModelList::GetItem\n");
    ExpectError([&] { list.SetItem(-1, 1); }, L"Invalid item index.", "CKInstrModelList::SetItem\n");

    CKInstrModelList zeros(2);
    EXPECT_EQ(zeros.GetSize(), 2);
    EXPECT_EQ(zeros.GetItem(1), 0);
    // SetList copies the other list's items and size; an empty or null source leaves the list as
    // it was.
    zeros.SetList(&list);
    EXPECT_EQ(zeros.GetSize(), 3);
    EXPECT_EQ(zeros.GetItem(0), 12);
    CKInstrModelList empty;
    zeros.SetList(&empty);
    zeros.SetList(nullptr);
    EXPECT_EQ(zeros.GetSize(), 3);
    try {
        // A negative size is reported with the allocation error code, not as an index error.
        CKInstrModelList negative(-1);
        FAIL();
    } catch (CKError* e) {
        EXPECT_EQ(e->GetCode(), kErrorAllocation);
        delete e;
    }
}

TEST(CKInstrModelList, Families) {
    // Models 0 to 28 are checked against four AD9361 ids and three AD9081 ids; no model is in both
    // sets.
    for (int model = 0; model <= 28; ++model) {
        const bool ad9361 = model == 2 || model == 12 || model == 16 || model == 26;
        const bool ad9081 = model == 9 || model == 14 || model == 27;
        EXPECT_EQ(IsAD9361Family(model), ad9361) << model;
        EXPECT_EQ(IsAD9081Family(model), ad9081) << model;
    }
}

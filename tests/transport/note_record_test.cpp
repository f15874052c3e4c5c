// The request records a window hands on: a SendRequest for a worker, the
// same layout as a QuotedNoteRecord for a reply window.
#include "transport/note_record.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/transport/transport_fixture.h"
#include "transport/transport.h"

namespace {

// Checks the records MakeSendRequest builds on the transport's message heap, at both ends of the
// permitted text length.
class SendRequestTest : public TransportTest {};

TEST_F(SendRequestTest, FillsTheHeadAndTextAndFreesWithItsLen) {
  StartWorkerOnly();
  const std::string longest(SEND_REQUEST_TEXT_LONGEST, 'x');
  // Each \xFF is followed by a letter that is no hex digit; an a to f there would be read into the
  // escape.
  for (const std::string& text :
       {std::string(), std::string("6711\xFFhost\xFFname\xFFnote"), longest}) {
    SendRequest* record = transport_->MakeSendRequest(REQUEST_WINDOW, text);
    ASSERT_NE(record, nullptr) << text.size();
    EXPECT_EQ(record->Req, 1u);
    EXPECT_EQ(record->Set, 0u);
    // Len counts the header, the text and its closing zero, so an empty text gives
    // SEND_REQUEST_HEADER + 1.
    EXPECT_EQ(record->Len, SEND_REQUEST_HEADER + text.size() + 1);
    EXPECT_EQ(record->hwnd, REQUEST_WINDOW);
    const char* data = reinterpret_cast<const char*>(record) + SEND_REQUEST_HEADER;
    EXPECT_EQ(std::string(data, text.size()), text);
    EXPECT_EQ(data[text.size()], '\0');
    // Len alone must suffice as the size to free.
    EXPECT_EQ(SubHeapFree(transport_->MessageHeap(), record, record->Len), NO_ERROR);
  }
}

TEST_F(SendRequestTest, RefusesATextItsLenCannotCount) {
  StartWorkerOnly();
  // One byte past the longest text accepted above.
  EXPECT_EQ(
      transport_->MakeSendRequest(REQUEST_WINDOW, std::string(SEND_REQUEST_TEXT_LONGEST + 1, 'x')),
      nullptr);
}

}  // namespace

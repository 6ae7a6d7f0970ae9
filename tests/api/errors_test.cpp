// Per-thread error records of a context, queued messages and the result JSON.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "api/ZRApiContext_Impl.h"
#include "zrofdapi/IG_TaskMonitor.h"
#include "zrofdapi/IZRApiContext.h"

using namespace zrtest;

namespace {

// Checks how a context records errors, with a new context made in SetUp for each test. SetError
// splits on the class of the code: a 0x2xxxxxx code stores its text and logs an error, while a
// 0x1xxxxxx code empties the stored text, logs a warning and queues the text. NextMessage walks
// that queue and returns null at its end, which also empties it, so the order of writes and reads
// matters. AddMessage feeds the same queue but leaves the stored code and text alone. Record and
// queue belong to the calling thread, and the result JSON is kept apart from both.
class ErrorsTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        m_ctx = m_api->NewContext(0);
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_ctx
        // without checking it.
        ASSERT_NE(m_ctx, nullptr);
    }
    void TearDown() override {
        // The context is given back through m_api, so this comes before the base class tears down.
        m_api->DestroyContext(m_ctx);
        ApiTest::TearDown();
    }
    // The library's own context class (AddMessage and the proxies' members).
    ZRApiContext_Impl* impl() const { return static_cast<ZRApiContext_Impl*>(m_ctx); }

    // Reads from the current position up to the null, so the queue is empty afterwards and a
    // second call returns nothing. The texts are copied and do not depend on how long the context
    // keeps them.
    std::vector<std::string> Drain() {
        std::vector<std::string> out;
        while (const char* m = m_ctx->NextMessage()) out.push_back(m);
        return out;
    }

    IZRApiContext* m_ctx = nullptr;
};

typedef std::vector<std::string> Texts;

}  // namespace

TEST_F(ErrorsTest, FreshRecordIsEmpty) {
    EXPECT_EQ(m_ctx->GetErrorCode(), 0u);
    EXPECT_STREQ(m_ctx->GetErrorMessage(), "");
    EXPECT_STREQ(m_ctx->GetErrorDetail(), "");
    EXPECT_EQ(m_ctx->NextMessage(), nullptr);
}

TEST_F(ErrorsTest, FailureSetsTheMessageAndLogsAnError) {
    m_ctx->SetError(0x2000005, "Absent plugin interface");
    EXPECT_EQ(m_ctx->GetErrorCode(), 0x2000005u);
    EXPECT_STREQ(m_ctx->GetErrorMessage(), "Absent plugin interface");
    EXPECT_EQ(m_ctx->NextMessage(), nullptr);
    // The log shows the code in decimal: 0x2000005 is 33554437.
    EXPECT_TRUE(m_log.Has(Level::Error, "errcode: 33554437, errormsg: Absent plugin interface"));
}

TEST_F(ErrorsTest, MessageClassIsQueued) {
    // A stored failure text is needed first; without it the empty message checked below would
    // prove nothing.
    m_ctx->SetError(0x2000005, "earlier failure");
    m_ctx->SetError(0x100000A, "Document not open");
    EXPECT_EQ(m_ctx->GetErrorCode(), 0x100000Au);
    EXPECT_STREQ(m_ctx->GetErrorMessage(), "");  // emptied
    EXPECT_TRUE(m_log.Has(Level::Warning, "errcode: 16777226, errormsg: Document not open"));
    EXPECT_STREQ(m_ctx->NextMessage(), "Document not open");
    EXPECT_EQ(m_ctx->NextMessage(), nullptr);
    // Reading past the end is repeatable: a second call at the end gives null again and does not
    // start over.
    EXPECT_EQ(m_ctx->NextMessage(), nullptr);
}

TEST_F(ErrorsTest, QueueReadsInOrderAndEmptiesAtTheEnd) {
    m_ctx->SetError(0x1000010, "first");
    m_ctx->SetError(0x1000010, "second");
    EXPECT_EQ(Drain(), (Texts{"first", "second"}));
    // After the null the queue is empty: a new message comes alone.
    m_ctx->SetError(0x1000010, "third");
    EXPECT_EQ(Drain(), (Texts{"third"}));
}

TEST_F(ErrorsTest, MessageTextsStayReadableAfterTheLoopUntilTheRecordIsWritten) {
    m_ctx->SetError(0x1000010, "first");
    m_ctx->SetError(0x1000010, "second");
    // Keeps the raw pointers, not copies, because the lifetime of the returned texts is what is
    // tested here.
    std::vector<const char*> kept;
    while (const char* m = m_ctx->NextMessage()) kept.push_back(m);
    ASSERT_EQ(kept.size(), 2u);
    // The loop has already received one null. This further call must not release the texts either.
    EXPECT_EQ(m_ctx->NextMessage(), nullptr);
    EXPECT_STREQ(kept[0], "first");
    EXPECT_STREQ(kept[1], "second");
    // A message queued after the loop leaves them readable too; it comes alone.
    m_ctx->SetError(0x1000010, "third");
    EXPECT_STREQ(kept[1], "second");
    EXPECT_EQ(Drain(), (Texts{"third"}));
}

TEST_F(ErrorsTest, NewMessagesRewindTheReadPosition) {
    m_ctx->SetError(0x1000010, "one");
    m_ctx->SetError(0x1000010, "two");
    // Reads one of two messages and stops before the null, so the queue is not emptied. The next
    // SetError sends the reader back to the start, and Drain sees "one" a second time.
    EXPECT_STREQ(m_ctx->NextMessage(), "one");
    m_ctx->SetError(0x1000010, "three");
    EXPECT_EQ(Drain(), (Texts{"one", "two", "three"}));

    // Drain above ended on the null, so "a" is alone in the queue. The same rewind is then checked
    // for AddMessage instead of SetError.
    m_ctx->SetError(0x1000010, "a");
    EXPECT_STREQ(m_ctx->NextMessage(), "a");
    impl()->AddMessage(0x1000006, "b");
    EXPECT_EQ(Drain(), (Texts{"a", "b"}));
}

TEST_F(ErrorsTest, FailureDoesNotTouchTheQueue) {
    m_ctx->SetError(0x1000010, "queued");
    m_ctx->SetError(0x2000002, "failed");
    EXPECT_STREQ(m_ctx->GetErrorMessage(), "failed");
    // The code now belongs to the failure, yet the text queued before it can still be read.
    EXPECT_EQ(Drain(), (Texts{"queued"}));
}

TEST_F(ErrorsTest, AddMessageKeepsCodeAndMessage) {
    m_ctx->SetError(0x2000002, "failed");
    impl()->AddMessage(0x100000A, "Document not open");
    EXPECT_EQ(m_ctx->GetErrorCode(), 0x2000002u);
    EXPECT_STREQ(m_ctx->GetErrorMessage(), "failed");
    EXPECT_TRUE(m_log.Has(Level::Warning, "errcode: 16777226, errormsg: Document not open"));

    // A failure-class code only rewinds the read position.
    EXPECT_STREQ(m_ctx->NextMessage(), "Document not open");
    // The count is taken after the first warning, so the comparison below shows that the
    // failure-class call logs no further one.
    const size_t warnings = m_log.Texts(Level::Warning).size();
    impl()->AddMessage(0x2000002, "not queued");
    EXPECT_EQ(m_log.Texts(Level::Warning).size(), warnings);
    // The message was already read above. It comes again because the call with 0x2000002 moved the
    // reader back to the start, while "not queued" was not added.
    EXPECT_EQ(Drain(), (Texts{"Document not open"}));

    impl()->AddMessage(0x1000010, nullptr);
    // A null text still takes a place in the queue, as an empty string. It differs from the null
    // pointer that marks the end.
    EXPECT_EQ(Drain(), (Texts{""}));
}

TEST_F(ErrorsTest, NullTextsCountAsEmpty) {
    m_ctx->SetError(0x2000002, nullptr);
    EXPECT_EQ(m_ctx->GetErrorCode(), 0x2000002u);
    EXPECT_STREQ(m_ctx->GetErrorMessage(), "");
    m_ctx->SetError(0x1000010, nullptr);
    EXPECT_EQ(Drain(), (Texts{""}));
    m_ctx->SetErrorDetail("detail");
    EXPECT_STREQ(m_ctx->GetErrorDetail(), "detail");
    m_ctx->SetErrorDetail(nullptr);
    EXPECT_STREQ(m_ctx->GetErrorDetail(), "");
}

TEST_F(ErrorsTest, TheRecordsOwnMessagePassedOnIsKept) {
    m_ctx->SetError(0x2000005, "Absent plugin interface");
    // The argument points into the record that this call is about to overwrite. The text has to
    // survive that, so clearing the stored message before taking over the argument would lose it.
    m_ctx->SetError(0x2000002, m_ctx->GetErrorMessage());
    EXPECT_STREQ(m_ctx->GetErrorMessage(), "Absent plugin interface");
    EXPECT_TRUE(m_log.Has(Level::Error, "errcode: 33554434, errormsg: Absent plugin interface"));

    // The failure downgraded to a notice: its text goes to the queue.
    m_ctx->SetError(ZRToWarning(m_ctx->GetErrorCode()), m_ctx->GetErrorMessage());
    EXPECT_EQ(m_ctx->GetErrorCode(), 0x1000002u);
    EXPECT_STREQ(m_ctx->GetErrorMessage(), "");
    EXPECT_TRUE(m_log.Has(Level::Warning, "errcode: 16777218, errormsg: Absent plugin interface"));
    EXPECT_EQ(Drain(), (Texts{"Absent plugin interface"}));
}

TEST_F(ErrorsTest, ClearLastErrorEmptiesTheRecord) {
    m_ctx->SetError(0x1000010, "queued");
    m_ctx->SetError(0x2000002, "failed");
    m_ctx->SetErrorDetail("detail");
    ErrorRecord* r = impl()->ClearLastError();
    // ClearLastError returns the calling thread's own record, which lets the test look at the read
    // position directly.
    EXPECT_EQ(r, impl()->GetThreadErrorRecord());
    EXPECT_EQ(m_ctx->GetErrorCode(), 0u);
    EXPECT_STREQ(m_ctx->GetErrorMessage(), "");
    EXPECT_STREQ(m_ctx->GetErrorDetail(), "");
    EXPECT_EQ(m_ctx->NextMessage(), nullptr);
    EXPECT_EQ(r->readPos, 0u);
}

TEST_F(ErrorsTest, FormattedTextsKeepPercentSignsOfArguments) {
    // Percent signs inside an argument must come out unchanged. If the finished text were used as
    // a format string again, "%s" and "%d" would be expanded with arguments that do not exist.
    const char* arg = "100% of %s and %d";
    m_ctx->SetErrorFmt(0x2000002, "File path(%s) is incorrect", arg);
    EXPECT_STREQ(m_ctx->GetErrorMessage(), "File path(100% of %s and %d) is incorrect");
    EXPECT_TRUE(m_log.Has(Level::Error, "errcode: 33554434, errormsg: File path(100% of %s and %d) is incorrect"));

    impl()->AddMessageFmt(0x1000010, "The interface of %s not support the method(Save)", arg);
    EXPECT_EQ(Drain(), (Texts{"The interface of 100% of %s and %d not support the method(Save)"}));

    m_ctx->SetResultErrorFmt(0x2000005, "x %s", arg);
    ZRSharedPtr<ZRJson> r = m_ctx->TakeResultJson();
    ASSERT_TRUE(r);
    EXPECT_STREQ(r->GetString("ErrorMessage"), "x 100% of %s and %d");
}

TEST_F(ErrorsTest, FormattedTextsAreCutToTheBuffer) {
    const std::string longText(20000, 'x');
    m_ctx->SetErrorFmt(0x2000002, "%s", longText.c_str());
    // Of 20000 bytes the first 10239 remain. The same limit is checked below for queued messages
    // and for the result JSON.
    EXPECT_EQ(std::string(m_ctx->GetErrorMessage()), longText.substr(0, 10239));

    impl()->AddMessageFmt(0x1000010, "%s", longText.c_str());
    EXPECT_EQ(std::string(m_ctx->NextMessage()).size(), 10239u);

    m_ctx->SetResultErrorFmt(0x2000002, "%s", longText.c_str());
    EXPECT_EQ(std::string(m_ctx->TakeResultJson()->GetString("ErrorMessage")).size(), 10239u);

    // Exactly 10239 bytes fit; the cut never splits a UTF-8 character.
    m_ctx->SetErrorFmt(0x2000002, "%s", longText.substr(0, 10239).c_str());
    EXPECT_EQ(std::string(m_ctx->GetErrorMessage()).size(), 10239u);
    std::string wide;
    while (wide.size() < 12000) wide += "\xC3\xA9";  // é
    // Each character takes two bytes, so 5119 of them fill 10238 bytes. Byte 10239 would be the
    // first half of the next one and is dropped.
    m_ctx->SetErrorFmt(0x2000002, "%s", wide.c_str());  // the last byte would split a character
    EXPECT_EQ(std::string(m_ctx->GetErrorMessage()), wide.substr(0, 10238));
    // The leading "x" shifts the characters by one byte: 1 + 10238 is exactly 10239, so nothing
    // has to be dropped for the sake of a whole character.
    m_ctx->SetErrorFmt(0x2000002, "x%s", wide.c_str());  // here the last character fits whole
    EXPECT_EQ(std::string(m_ctx->GetErrorMessage()), "x" + wide.substr(0, 10238));
}

TEST_F(ErrorsTest, ResultJson) {
    // There is no result object until an error has been set. Taking it hands it over, so the
    // second take further down finds nothing again.
    EXPECT_FALSE(m_ctx->TakeResultJson());
    m_ctx->SetResultError(0x2000005, "Cannot find convert path");
    m_ctx->SetResultError(0x2000002, "second");  // one object, overwritten
    ZRSharedPtr<ZRJson> r = m_ctx->TakeResultJson();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetInt("ErrorCode"), 0x2000002);
    EXPECT_STREQ(r->GetString("ErrorMessage"), "second");
    EXPECT_EQ(r->MemberCount(), 2);
    EXPECT_FALSE(m_ctx->TakeResultJson());
    // The error record is not touched.
    EXPECT_EQ(m_ctx->GetErrorCode(), 0u);
}

TEST_F(ErrorsTest, TwoThreadsOnOneContext) {
    m_ctx->SetError(0x2000005, "main thread");
    m_ctx->SetError(0x1000010, "main queued");
    // The start values differ from what is expected, so the checks would fail if the thread had
    // not stored its own results.
    ZRErrorCode otherCode = 1;
    std::string otherMessage = "unset";
    const char* otherNext = "unset";
    std::thread t([&] {
        otherCode = m_ctx->GetErrorCode();
        otherMessage = m_ctx->GetErrorMessage();
        otherNext = m_ctx->NextMessage();
        m_ctx->SetError(0x2000002, "other thread");
    });
    // The join comes before the locals are read, so there is no race on them.
    t.join();
    EXPECT_EQ(otherCode, 0u);
    EXPECT_EQ(otherMessage, "");
    EXPECT_EQ(otherNext, nullptr);
    // The other thread's failure came later but went into its own record. This thread still sees
    // the code of its own last SetError.
    EXPECT_EQ(m_ctx->GetErrorCode(), 0x1000010u);
    EXPECT_EQ(Drain(), (Texts{"main queued"}));
}

TEST_F(ErrorsTest, ManyThreadsKeepTheirOwnRecords) {
    const int threads = 8, rounds = 500;
    std::atomic<int> wrong{0};
    std::vector<std::thread> pool;
    for (int n = 0; n < threads; ++n) {
        // The index is captured by value because the loop goes on changing n while the threads
        // run.
        pool.emplace_back([&, n] {
            const std::string mine = "thread " + std::to_string(n);
            for (int k = 0; k < rounds; ++k) {
                impl()->ClearLastError();
                // Thread 3, for example, uses code 0x2000003 and the text "thread 3", so a value
                // leaking over from another record shows up as a mismatch.
                m_ctx->SetErrorFmt(0x2000000u + static_cast<unsigned>(n), "%s", mine.c_str());
                // AddMessage leaves code and text alone, so both can still be compared with the
                // failure set just before.
                impl()->AddMessage(0x1000010, mine.c_str());
                if (m_ctx->GetErrorCode() != 0x2000000u + static_cast<unsigned>(n) || mine != m_ctx->GetErrorMessage())
                    ++wrong;
                const char* next = m_ctx->NextMessage();
                // Exactly one message may be there, followed by null. A second one would come from
                // another thread or from an earlier round.
                if (!next || mine != next || m_ctx->NextMessage() != nullptr) ++wrong;
            }
        });
    }
    for (auto& t : pool) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ErrorsTest, TaskMonitorAndValues) {
    // Counts its deletions through a pointer to an outside counter, which can still be read once
    // the object is gone.
    struct Monitor : IG_TaskMonitor {
        explicit Monitor(int* deleted) : m_deleted(deleted) {}
        ~Monitor() override { ++*m_deleted; }
        void Start(const CCA_String&, const CCA_String&, int, int) override {}
        void Progress(int, const CCA_String&, int) override {}
        void Finish() override {}
        bool IsCancelled() override { return false; }
        int* m_deleted;
    };
    EXPECT_NE(m_ctx->GetTaskMonitor(), nullptr);  // an owned empty monitor
    int deletedOwned = 0, deletedKept = 0;
    // Owned from the next line on: the context deletes it when another monitor takes its place, so
    // the test does not.
    auto* owned = new Monitor(&deletedOwned);
    m_ctx->SetTaskMonitor(owned, true);
    EXPECT_EQ(m_ctx->GetTaskMonitor(), owned);
    m_ctx->SetTaskMonitor(nullptr, true);  // ignored
    EXPECT_EQ(m_ctx->GetTaskMonitor(), owned);
    m_ctx->SetTaskMonitor(owned, true);  // the same monitor again is not deleted
    EXPECT_EQ(deletedOwned, 0);
    // Lives on the stack, so it is passed with false: the context must not delete it, neither on
    // replacement nor when it is destroyed.
    Monitor kept(&deletedKept);
    m_ctx->SetTaskMonitor(&kept, false);
    EXPECT_EQ(deletedOwned, 1);
    EXPECT_EQ(m_ctx->GetTaskMonitor(), &kept);

    EXPECT_EQ(m_ctx->GetUserValue(), 0);
    m_ctx->SetUserValue(-3);
    EXPECT_EQ(m_ctx->GetUserValue(), -3);
    m_api->DestroyContext(m_ctx);
    EXPECT_EQ(deletedKept, 0);
}

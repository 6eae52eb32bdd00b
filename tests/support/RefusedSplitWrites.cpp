/*
 * Puts three BEFORE triggers on the `Kasel` table through one connection and drops them through
 * another. Triggers are stored in the database itself, so they also stop writes made through
 * connections opened elsewhere.
 */
#include "tests/support/RefusedSplitWrites.h"

#include "platform/objectstore/Connection.h"

#include <gtest/gtest.h>

namespace TestSupport {

RefusedSplitWrites::RefusedSplitWrites(std::filesystem::path databaseFile)
    : m_file(std::move(databaseFile))
{
    Foundation::Error error;
    auto connection = ObjectStore::Connection::open(m_file, error);
    EXPECT_TRUE(connection) << error.description();
    if (!connection)
        return;
    for (std::string change : { "INSERT", "UPDATE", "DELETE" }) {
        // ABORT undoes the failing statement but leaves its transaction open.
        auto failure = connection->execute("CREATE TRIGGER refuse_" + change + " BEFORE " + change
            + " ON \"Kasel\" BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
        EXPECT_FALSE(failure) << failure->description();
    }
}

RefusedSplitWrites::~RefusedSplitWrites()
{
    Foundation::Error error;
    if (auto connection = ObjectStore::Connection::open(m_file, error)) {
        // IF EXISTS covers a constructor that created none or only some of them.
        connection->execute("DROP TRIGGER IF EXISTS refuse_INSERT");
        connection->execute("DROP TRIGGER IF EXISTS refuse_UPDATE");
        connection->execute("DROP TRIGGER IF EXISTS refuse_DELETE");
    }
}

} // namespace TestSupport

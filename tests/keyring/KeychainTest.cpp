// Against the desktop's real secret store (the test runs with its own session bus and keyring).
#include "project/core/Settings.h"

#include <QUuid>

#include <gtest/gtest.h>

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A service name of its own, so runs never see each other's entries.
        service = QStringLiteral("pelorit-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        store = makeKeychainStore(service, 10000);
        QString error;
        const auto probe = store->read(QStringLiteral("probe"), &error);
        if (!probe && !error.isEmpty()) {
            // Under its wrapper the store must work; run by hand without one, there is nothing to test.
            if (qEnvironmentVariableIsSet("PELORIT_KEYRING"))
                FAIL() << "the secret store does not answer: " << error.toStdString();
            GTEST_SKIP() << "no secret store here: " << error.toStdString();
        }
    }
    QString service;
    std::unique_ptr<SecretStore> store;
};

TEST_F(KeychainTest, WriteReadRemove) {
    ASSERT_TRUE(store->write(QStringLiteral("k"), QString::fromUtf8("hasło ąę")));
    EXPECT_EQ(store->read(QStringLiteral("k")), QString::fromUtf8("hasło ąę"));
    EXPECT_TRUE(store->remove(QStringLiteral("k")));
    QString error;
    EXPECT_FALSE(store->read(QStringLiteral("k"), &error));
    EXPECT_TRUE(error.isEmpty()) << "a missing entry is not an error";
    EXPECT_TRUE(store->remove(QStringLiteral("never-written")));
}

TEST_F(KeychainTest, LegacyPasswordMovesIntoTheStore) {
    MainState s;
    IniFile ini = IniFile::parse("[LED]\nPS1=bXlwYXNz\nIP1=MTAuMC4wLjU=\n"); // "mypass", 10.0.0.5
    LoadIni(s, ini, *store, "/d");
    EXPECT_EQ(s.LedPAss_FileIni, QStringLiteral("mypass"));
    SaveIni(s, ini, *store);
    EXPECT_FALSE(ini.hasKey("LED", "PS1"));

    // The next start reads it from the store, with no trace of it in the file.
    auto again = makeKeychainStore(service, 10000);
    MainState next;
    LoadIni(next, IniFile::parse(ini.serialize()), *again, "/d");
    EXPECT_EQ(next.LedPAss_FileIni, QStringLiteral("mypass"));
    EXPECT_FALSE(ini.serialize().contains("bXlwYXNz"));
    store->remove(QString::fromLatin1(kSecretDisplayPassword));
}

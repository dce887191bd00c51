// The settings dialog's service page against the emulated display: the ten stored texts and
// the password change, with what the operator is told.
#include "tests/displaylink/DisplayFixture.h"

#include "base/core/Cp1250.h"
#include "base/core/SecretStore.h"
#include "displaylink/core/DisplayPasswords.h"
#include "displaylink/core/ServicePage.h"

namespace {

// Runs the service page functions against the emulated display with a fresh PrefsContext per call.
// It records pauses and shown rows so tests can check pacing and order.
class ServicePageTest : public DisplayFixture {
protected:
    using QByteArrays = QList<QByteArray>;

    void SetUp() override {
        DisplayFixture::SetUp();
        // A fatal failure in the base set-up leaves the emulator unusable, so the texts are not
        // seeded then.
        if (HasFatalFailure()) return;
        state.LEDOnline = true;
        // Each row i holds "Tekst i"; row 4 is replaced by Windows-1250 bytes, so reading must
        // decode them.
        emu.update([](auto& s) {
            for (int i = 0; i < 10; ++i)
                s.texts[std::size_t(i)] = "Tekst " + QByteArray::number(i);
            s.texts[4] = cp1250::encode(QString::fromUtf8("Zażółć gęślą"));
        });
    }
    // The pause callback records each requested wait in milliseconds and the row callback each row
    // index shown.
    PrefsContext context() {
        return PrefsContext{state, link, *commands, q, secrets, [this](int ms) { pauses.push_back(ms); },
                            [this](int row) { shown.push_back(row); }, {}};
    }
    void read() {
        PrefsContext c = context();
        PobierzTeksty(c);
    }
    void save(const std::array<QString, 10>& rows) {
        PrefsContext c = context();
        ZapiszTeksty(c, rows);
    }
    bool password(const QString& cur, const QString& next, const QString& retyped) {
        PrefsContext c = context();
        return UstawHaslo(c, cur, next, retyped);
    }
    // Keeps what follows the 16-character "/ask.cgi?textnr=" prefix of each target, so an entry
    // reads "<row>&texts=<payload>".
    QByteArrays writes() const {
        QByteArrays out;
        for (const auto& t : targets())
            if (t.startsWith("/ask.cgi?textnr=")) out << t.mid(16);
        return out;
    }
    QString lastText() const { return q.asked().empty() ? QString() : q.asked().back().text; }
    tInf& inf() { return link.prefs.Inf; }

    DisplayLinkModule link;
    SessionSecretStore secrets;
    std::vector<int> shown;
};

// A full read reports each row 0 to 9 once with a 100 ms pause per row. It copies the texts into
// TekstZapisany, the baseline later saves compare against.
TEST_F(ServicePageTest, TenTextsAreReadWithPausesAndSavingIsEnabled) {
    q.answerMessage(ask::Ok);
    read();
    EXPECT_EQ(lastText(), text(119));
    EXPECT_EQ(inf().Tekst[0], QStringLiteral("Tekst 0"));
    EXPECT_EQ(inf().Tekst[4], QString::fromUtf8("Zażółć gęślą"));
    EXPECT_EQ(inf().TekstZapisany, inf().Tekst);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(pauses, std::vector<int>(10, 100));
    EXPECT_TRUE(link.prefs.textsRead);
}

TEST_F(ServicePageTest, OnlyRealReadsCount) {
    // The first two texta requests fail, so rows 0 and 1 stay empty. The message counts 8 rows
    // read and names the failed ones one-based as "1, 2".
    emu.injectFault("texta", emu::Fault::of(emu::Fault::Kind::NotFound), 2);
    q.answerMessage(ask::Ok);
    read();
    EXPECT_EQ(lastText(), text(1259).arg(8).arg(QStringLiteral("1, 2")));
    EXPECT_TRUE(inf().Tekst[0].isEmpty());
    EXPECT_EQ(inf().Tekst[2], QStringLiteral("Tekst 2"));

    // Here row 2, read in the previous pass, comes back empty, so nothing from an earlier read
    // survives a failed one.
    emu.injectFault("texta", emu::Fault::of(emu::Fault::Kind::Close), -1);
    q.answerMessage(ask::Ok);
    read();
    EXPECT_EQ(lastText(), text(1260));
    EXPECT_TRUE(inf().Tekst[2].isEmpty());

    // Not connected: nothing is asked of the display.
    emu.clearFaults();
    emu.clearRequests();
    state.LEDOnline = false;
    q.answerMessage(ask::Ok);
    read();
    EXPECT_EQ(lastText(), text(120));
    EXPECT_TRUE(emu.requests().empty());
}

// Only rows 2 and 6 differ from the baseline, so exactly two writes go out, each followed by a 100
// ms pause. Spaces travel as '|', and row 6 goes as Windows-1250 bytes.
TEST_F(ServicePageTest, OnlyChangedRowsAreWritten) {
    q.answerMessage(ask::Ok);
    read();
    pauses.clear();
    std::array<QString, 10> rows = inf().Tekst;
    rows[2] = QStringLiteral("Promocja dnia");
    rows[6] = QString::fromUtf8("Żółty tydzień");
    q.answerMessage(ask::Ok);
    save(rows);
    EXPECT_EQ(writes(), (QByteArrays{"2&texts=Promocja|dnia", "6&texts=" + cp1250::encode(QString::fromUtf8("Żółty|tydzień"))}));
    EXPECT_EQ(pauses, (std::vector<int>{100, 100}));
    EXPECT_EQ(lastText(), text(122) + QStringLiteral(" 2 ") + text(123));
    EXPECT_EQ(emu.state().texts[6], cp1250::encode(QString::fromUtf8("Żółty tydzień")));
    EXPECT_EQ(inf().TekstZapisany[6], rows[6]);

    // Saving the same rows again finds nothing changed: a different message and no new write.
    q.answerMessage(ask::Ok);
    save(rows);
    EXPECT_EQ(lastText(), text(121));
    EXPECT_EQ(writes().size(), 2);
}

TEST_F(ServicePageTest, AFailedWriteIsReportedAndTriedAgainNextTime) {
    q.answerMessage(ask::Ok);
    read();
    std::array<QString, 10> rows = inf().Tekst;
    rows[1] = QStringLiteral("jeden");
    rows[3] = QStringLiteral("trzy");
    // The fault hits the first write, row 1, which is reported one-based as 2. Row 3 still saves,
    // so the message counts one saved row and carries a warning icon.
    emu.injectFault("textnr", emu::Fault::status("ERROR"));
    q.answerMessage(ask::Ok);
    save(rows);
    EXPECT_EQ(lastText(), text(122) + QStringLiteral(" 1 ") + text(123) + QStringLiteral("\r\n") +
                              text(1261).arg(QStringLiteral("2")));
    EXPECT_EQ(q.asked().back().message.icon, ask::Icon::Warning);
    EXPECT_EQ(inf().TekstZapisany[1], QStringLiteral("Tekst 1"));
    EXPECT_EQ(inf().TekstZapisany[3], QStringLiteral("trzy"));

    // Row 1 stayed out of the baseline, so the next save writes it alone.
    q.answerMessage(ask::Ok);
    save(rows);
    EXPECT_EQ(writes().back(), "1&texts=jeden");
    EXPECT_EQ(lastText(), text(122) + QStringLiteral(" 1 ") + text(123));
}

// A '&' in row 5 would split the query, so the save is refused up front, naming row 6 and the
// character. Even the valid row 0 is not written.
TEST_F(ServicePageTest, ATextTheQueryCannotCarryStopsTheWholeSave) {
    q.answerMessage(ask::Ok);
    read();
    std::array<QString, 10> rows = inf().Tekst;
    rows[0] = QStringLiteral("dobry");
    rows[5] = QStringLiteral("A&B");
    q.answerMessage(ask::Ok);
    save(rows);
    EXPECT_EQ(lastText(), text(1262).arg(6).arg(QStringLiteral("&")));
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(inf().TekstZapisany[0], QStringLiteral("Tekst 0"));
}

TEST_F(ServicePageTest, PasswordChecksBeforeAnyRequest) {
    const QString cur = QString::fromLatin1(kPassword);
    struct {
        QString current, next, retyped;
        int text;
    } refused[] = {{cur, QStringLiteral("abc"), QStringLiteral("abd"), 125},
                   {cur, QString(), QString(), 1254},
                   {QStringLiteral("other"), QStringLiteral("nowe-1"), QStringLiteral("nowe-1"), 126}};
    // Each case clears the question log so lastText is that case's own message; none of the cases
    // reaches the display.
    for (const auto& r : refused) {
        q.clear();
        q.answerMessage(ask::Ok);
        EXPECT_FALSE(password(r.current, r.next, r.retyped));
        EXPECT_EQ(lastText(), text(r.text));
    }
    EXPECT_TRUE(emu.requests().empty());
}

// A change the display accepts is copied into the session password, LedSkan.Pass and the secret
// store for this display's address.
TEST_F(ServicePageTest, AVerifiedChangeIsRememberedForThisDisplay) {
    link.LedSkan.Pass = QString::fromLatin1(kPassword);
    q.answerMessage(ask::Ok);
    EXPECT_TRUE(password(QString::fromLatin1(kPassword), QStringLiteral("Nowe-haslo.2"), QStringLiteral("Nowe-haslo.2")));
    EXPECT_EQ(lastText(), text(644));
    EXPECT_EQ(emu.password(), "Nowe-haslo.2");
    EXPECT_EQ(state.Password, QStringLiteral("Nowe-haslo.2"));
    EXPECT_EQ(link.LedSkan.Pass, QStringLiteral("Nowe-haslo.2"));
    EXPECT_EQ(rememberedPassword(secrets, state, state.LEDIPStr), QStringLiteral("Nowe-haslo.2"));
}

TEST_F(ServicePageTest, AChangeTheDisplayRefusedKeepsTheRememberedPassword) {
    rememberCredentials(secrets, state, state.LEDIPStr, {state.UserName, QString::fromLatin1(kPassword)});
    // The display answers the change with 404; the old password stays in the session and in the
    // secret store.
    emu.injectFault("config.cgi", emu::Fault::of(emu::Fault::Kind::NotFound));
    q.answerMessage(ask::No); // the old password still works: no further checks
    q.answerMessage(ask::Ok);
    EXPECT_TRUE(password(QString::fromLatin1(kPassword), QStringLiteral("abcdef"), QStringLiteral("abcdef")));
    EXPECT_EQ(lastText(), text(645));
    EXPECT_EQ(state.Password, QString::fromLatin1(kPassword));
    EXPECT_EQ(rememberedPassword(secrets, state, state.LEDIPStr), QString::fromLatin1(kPassword));
}

} // namespace

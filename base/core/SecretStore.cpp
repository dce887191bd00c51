/*
 * Implements SecretStore twice: a keyring store and an in-memory hash. Each keyring call builds
 * one QtKeychain job on the stack, prepares it, and runs it to completion in a local event loop
 * bounded by a timeout.
 */
#include "base/core/SecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

class KeychainStore final : public SecretStore {
public:
    KeychainStore(QString service, int timeoutMs) : service_(std::move(service)), timeoutMs_(timeoutMs) {}

    std::optional<QString> read(const QString& key, QString* error) override {
        QKeychain::ReadPasswordJob job(service_);
        prepare(job, key);
        QString why;
        if (run(job, &why))
            return job.textData();
        // A missing entry is not an error, so error keeps what the caller passed and the result is
        // a plain nullopt.
        if (job.error() != QKeychain::EntryNotFound && error)
            *error = why;
        return std::nullopt;
    }

    bool write(const QString& key, const QString& secret, QString* error) override {
        QKeychain::WritePasswordJob job(service_);
        prepare(job, key);
        job.setTextData(secret);
        return run(job, error);
    }

    bool remove(const QString& key, QString* error) override {
        QKeychain::DeletePasswordJob job(service_);
        prepare(job, key);
        QString why;
        // Deleting a key that does not exist counts as success, so remove can be repeated.
        if (run(job, &why) || job.error() == QKeychain::EntryNotFound)
            return true;
        if (error)
            *error = why;
        return false;
    }

private:
    void prepare(QKeychain::Job& job, const QString& key) {
        // Auto-delete stays off because the job is a stack object that the calling method owns.
        job.setAutoDelete(false);
        job.setKey(key);
        // Never the plain-text fallback file.
        job.setInsecureFallback(false);
    }

    bool run(QKeychain::Job& job, QString* error) {
        QEventLoop loop;
        bool finished = false;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        // The timer quits the same loop as the finished signal. If it fires first, finished stays
        // false and run reports that the store did not answer.
        QTimer::singleShot(timeoutMs_, &loop, &QEventLoop::quit);
        job.start();
        // The job may finish inside start(). The loop is then skipped, since a quit() called
        // before exec() would not stop it.
        if (!finished)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!finished) {
            if (error)
                *error = QStringLiteral("The secret store did not answer.");
            return false;
        }
        if (job.error() != QKeychain::NoError) {
            if (error)
                *error = job.errorString();
            return false;
        }
        return true;
    }

    QString service_;
    int timeoutMs_;
};

} // namespace

std::unique_ptr<SecretStore> makeKeychainStore(const QString& service, int timeoutMs) {
    return std::make_unique<KeychainStore>(service, timeoutMs);
}

std::optional<QString> SessionSecretStore::read(const QString& key, QString*) {
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return std::nullopt;
    return *it;
}

bool SessionSecretStore::write(const QString& key, const QString& secret, QString*) {
    values_.insert(key, secret);
    return true;
}

bool SessionSecretStore::remove(const QString& key, QString*) {
    values_.remove(key);
    return true;
}

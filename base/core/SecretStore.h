// The per-user secret store, for the display password.
//
// The real store is the desktop's keyring through QtKeychain. When it cannot be reached the
// password lives for this session only: it is never written anywhere in clear text.
#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // nullopt: no entry (error left empty), or the store could not answer (error says why).
    virtual std::optional<QString> read(const QString& key, QString* error = nullptr) = 0;
    virtual bool write(const QString& key, const QString& secret, QString* error = nullptr) = 0;
    virtual bool remove(const QString& key, QString* error = nullptr) = 0;
};

// The desktop keyring; each call waits for its answer (at most timeoutMs).
std::unique_ptr<SecretStore> makeKeychainStore(const QString& service = QStringLiteral("pelorit"),
                                               int timeoutMs = 5000);

// Kept in memory only.
class SessionSecretStore final : public SecretStore {
public:
    std::optional<QString> read(const QString& key, QString* error = nullptr) override;
    bool write(const QString& key, const QString& secret, QString* error = nullptr) override;
    bool remove(const QString& key, QString* error = nullptr) override;

private:
    QHash<QString, QString> values_;
};

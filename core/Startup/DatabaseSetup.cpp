#include "core/Startup/DatabaseSetup.h"

#include "core/Records/DefaultDatabase.h"
#include "core/Records/Kasel.h"
#include "core/Records/KaselImage.h"
#include "core/Services/KSLAppVersion.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UUID.h"
#include "platform/objectstore/Migration.h"

namespace Kasels {

ObjectStore::Configuration databaseConfiguration()
{
    ObjectStore::Configuration configuration;
    configuration.schemaVersion = databaseSchemaVersion;
    configuration.migrationBlock = migrateDatabase;
    configuration.objectTypes = { &Kasel::schema(), &KaselImage::schema() };
    return configuration;
}

void migrateDatabase(ObjectStore::Migration& migration, std::uint64_t oldSchemaVersion)
{
    if (oldSchemaVersion > 8)
        return;
    migration.enumerateObjects(
        "Kasel", [](const ObjectStore::MigrationObject&, ObjectStore::MigrationObject& newObject) {
            newObject.setValue("localIdentifier", Foundation::UUID().uuidString());
            newObject.setValue("appVersion", std::string(migratedRecordsAppVersion));
            newObject.setValue("isDeleted", true);
        });
}

bool setUpDatabase()
{
    if (KSLAppVersion::versionString() == migratedRecordsAppVersion) {
        Foundation::print(
            "Start-up stopped: the short version \"1.3\" marks the splits of old stores for deletion, "
            "so every split saved by this build would be lost at the next launch");
        return false;
    }
    ObjectStore::Configuration::setDefaultConfiguration(databaseConfiguration());
    auto database = openDefaultDatabase();
    if (!database)
        return true;
    Foundation::print("Database file: " + database->filePath().string());

    auto migrated
        = database->objects<Kasel>().filter(ObjectStore::KeyPath("appVersion") == migratedRecordsAppVersion);
    if (migrated.count() > 0)
        database->write([&] { database->deleteObjects(migrated); });
    return true;
}

} // namespace Kasels

#pragma once

// The tables of the portal's state; safe to run on an existing database.

class Database;

void createSchema(Database &db);

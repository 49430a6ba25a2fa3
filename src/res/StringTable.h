#pragma once

#include <QString>

// The program's texts by string id. Empty for an unknown id.
QString LoadString(int id);

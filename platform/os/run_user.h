// Who the door runs as and who owns what, in names a sysop knows: the user
// names come from /etc/passwd, read by the door itself, as a static program
// has no name service to ask. And the warning for a run as root in a node
// directory that belongs to the BBS's user.
#pragma once

#include <sys/types.h>

#include <string>

namespace lintel::platform {

// The name of an id in a colon-separated database (/etc/passwd,
// /etc/group), or "" when it has none.
std::string NameInDatabase(const char* database, unsigned id);
// "bbs (uid 1000)", or "uid 1000" when /etc/passwd does not name it.
std::string UserName(uid_t uid);
// The user the door runs as (its effective user), named as UserName does.
std::string RunUser();
// A file's owner and permission bits: "owned by bbs (uid 1000), mode 0640".
std::string OwnerAndMode(uid_t owner, mode_t mode);

// A warning when the door runs as root in a directory another user owns
// (the files root makes there would not be the BBS's): "" otherwise.
std::string RootRunWarning(const std::string& directory);

}  // namespace lintel::platform

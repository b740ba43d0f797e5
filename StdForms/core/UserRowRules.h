#pragma once

class TDataSet;

// What every change of a USER row keeps, whichever dataset makes it (the shared tUser, the
// user and group editors): somebody can still open the user editor, and a code's rights rows
// stay with it.

// Before a delete: the logged-in user's own row is refused, and so is the row without which
// no user would be left at level 5 or above.
void CheckUserRowDelete(TDataSet& user);
// Before a post: the level rule above for the row as it will be stored; a changed code takes
// its USERD rows and its members' group code along, in the post's transaction, and is refused
// when the new code has rights rows of its own.
void UserRowBeforePost(TDataSet& user);

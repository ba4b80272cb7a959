// not_under_node.h -- the tests that cannot run in the suite under node, and why: one table.
#ifndef ORBITSHARD_TEST_NOT_UNDER_NODE_H
#define ORBITSHARD_TEST_NOT_UNDER_NODE_H

// Why test NAME ("Suite.Test") cannot run under node, or nullptr for one that runs there.
const char *not_under_node(const char *name);

#endif

// a text table
"one",
"two",
"three",
"four",

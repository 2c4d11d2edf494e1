
8
g.proto"%
	MyMessage
intList (RintListbproto3
var a: Integer; b; c: string = 'x';
const K = 2 * 21; S: string = 'k';
begin a := K; b := S; print(a); print(b + c) end.
* Every bound kind and both kinds of range, each column resting where its bound holds it
NAME BOUNDS
ROWS
 N  COST
 G  FLOORD
 G  FLOORE
 L  BAND
 E  WINDOW
COLUMNS
 A  COST 2     BAND 1
 B  COST -1
 C  COST 1
 D  COST 1     FLOORD 1
 E  COST 1     FLOORE 1
 F  COST 1     BAND 1
 G2 COST 1     WINDOW 1
RHS
 RHS FLOORD -4 FLOORE -6
 RHS BAND 10   WINDOW 3
RANGES
 RNG BAND 4    WINDOW -2
BOUNDS
 LO BND A 2
 UP BND B 3
 FX BND C 1.5
 FR BND D
 MI BND E
ENDATA
